/*
 * Sends a test's printouts to a PDF, reads them back through poppler's command-line tools, and
 * fills a document with things to print. A PdfPrinter has to live while the printing is done, as
 * its destructor frees the print setup. PdfFile holds just a path and runs a tool anew on each
 * call, so it reports the file as it is at that moment.
 */
#include "printing/support/PrintedReport.h"

#include "printing/device/PrintSetup.h"
#include "project/CPeloryNTDoc.h"
#include "support/Sandbox.h"

#include <QPrinter>
#include <QRegularExpression>

PdfPrinter::PdfPrinter()
{
    GetChosenPrinter().setOutputFormat(QPrinter::PdfFormat);
    GetChosenPrinter().setPageSize(QPageSize(QPageSize::A4));
    // Comes after both settings, so that the refreshed context is made with them.
    RefreshPrinterContext();
}

PdfPrinter::~PdfPrinter()
{
    FreePrintSetup();
}

int PdfFile::CountPages() const
{
    const QString info = QString::fromStdString(RunTool("pdfinfo", {path}).output);
    // Without a match the captured text is empty and toInt gives 0, which is how a file that
    // cannot be read counts no pages.
    return QRegularExpression("Pages: +(\\d+)").match(info).captured(1).toInt();
}

std::string PdfFile::GetText(int page) const
{
    const std::string number = std::to_string(page);
    // For page 0 both limits are 0, which pdftotext takes as the first and the last page, so the
    // whole file is read.
    const ToolResult result = RunTool("pdftotext", {"-layout", "-f", number, "-l", number, path, "-"});
    // Line breaks are not in the pattern, so the lines of the page stay apart.
    return QString::fromStdString(result.output).replace(QRegularExpression("[ \t]+"), " ").toStdString();
}

std::vector<PdfFile::Word> PdfFile::GetWords(int page) const
{
    const std::string number = std::to_string(page);
    const ToolResult result = RunTool("pdftotext", {"-bbox", "-f", number, "-l", number, path, "-"});
    static const QRegularExpression kWord(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    std::vector<Word> words;
    for (const QRegularExpressionMatch& match : kWord.globalMatch(QString::fromStdString(result.output)))
        words.push_back({match.captured(5).toStdString(), match.captured(1).toDouble(),
                         match.captured(2).toDouble(), match.captured(3).toDouble(),
                         match.captured(4).toDouble()});
    return words;
}

QImage PdfFile::Render(int page, const std::string& name, int dotsPerInch) const
{
    // Has no extension, because pdftoppm adds ".png" itself; with -singlefile it adds no page
    // number either.
    const std::string stem = ArtifactPath("report-" + name);
    RunTool("pdftoppm", {"-png", "-singlefile", "-r", std::to_string(dotsPerInch), "-f", std::to_string(page),
                         path, stem});
    return QImage(QString::fromStdString(stem + ".png"));
}

IVResliceSetReformat& AddReformattedCurve(CPeloryNTDoc& document, int sections)
{
    const MImageVolume& images = *document.GetProject().GetImageVolume();
    const auto curve = MakeRef<IVDentalPolyline>();
    curve->SetNarrowParabola(images.GetPixelPosition(images.GetWidth()),
                             images.GetPixelPosition(images.GetRows()), document.GetObjectAxis());
    document.AddNewObject(*curve);
    if (const auto panoramas = MakeRef<IVResliceSetMultiPanoramic>(); panoramas->Build(*curve))
        document.AddNewObject(*panoramas);

    const ReformatSettings settings = ReformatSettings::Current();
    // The half leaves room for rounding: with 10 sections a length of 95 gives a distance of 10,
    // so 9 whole distances fit and half of one is left over. The settings are shared, so they are
    // put back right after Reformat.
    ReformatSettings::Current().resliceDistance =
        curve->GetTotalLength() / (static_cast<float>(sections) - 0.5f);
    curve->Reformat(&document, &document);
    ReformatSettings::Current() = settings;
    // Relies on Reformat having put the new set last among the curve's dependants.
    return *curve->GetDependants().back().As<IVResliceSetReformat>();
}

IVCylImplant& AddImplant(CPeloryNTDoc& document, const std::string& name, Vec3f top, int toothPosition)
{
    const MRefHandle<IVCylImplant> implant = MakeImplant(top, top - Vec3f{0, 0, 10});
    implant->SetName(name);
    implant->SetToothPosition(toothPosition);
    // The document has to keep the implant alive, since the caller gets a bare reference and the
    // local handle ends here.
    document.AddNewObject(*implant);
    return *implant;
}
