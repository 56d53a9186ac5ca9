/*
 * Keeps the printer set-up that the whole program shares: the chosen printer, what was measured of
 * it, the page range and a confirmed output file. It all lives in g_setup, made on first use by
 * GetSetup(). RunPrintSetupDialog() lets the user change the printer and marks the measurements
 * stale, so the next CreateDefaultPrinterDC() takes them anew through DescribePrinter(). The rest
 * works out which file name and folder to offer for a PDF.
 */
#include "printing/device/PrintSetup.h"

#include "controls/dialogs/MDialog.h"
#include "core/feedback/Messages.h"
#include "core/system/Directories.h"
#include "platform/Folders.h"
#include "platform/MRegistry.h"
#include "project/CPeloryNTDoc.h"

#include <QDir>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

/// Markers and hairlines have their sizes in dots, and would vanish at the full resolution of a printer.
constexpr int kDotsPerInch = 300;
constexpr char kPrintKey[] = "Software\\Kestrelvane\\velonmark-dental\\Print";
constexpr char kFolderName[] = "Folder";
constexpr char kPrintFileName[] = "print.pdf";
constexpr std::string_view kReportExtension = ".pdf";
/// Of a name, in bytes, on the file systems of this system.
constexpr size_t kLongestFileName = 255;
constexpr std::string_view kProjectExtensions[] = {".vpj", ".ppj", ".pel"};

struct Setup {
    std::unique_ptr<QPrinter> printer;
    std::string confirmedFile;
    // True once the printer has been asked, even if the answer was nothing; that keeps a failure
    // from being reported again.
    bool contextKnown = false;
    std::optional<MPrinterContext> context;
    MPageRange range;
};

std::unique_ptr<Setup> g_setup;

Setup& GetSetup()
{
    InitPrintSetup();
    return *g_setup;
}

std::optional<MPrinterContext> DescribePrinter()
{
    QPrinter& printer = GetChosenPrinter();
    // Set on the shared printer itself, because MPrintOutput later reads the resolution from it
    // for the PDF.
    printer.setResolution(kDotsPerInch);
    const QRect page = printer.pageLayout().paintRectPixels(kDotsPerInch);
    if (page.isEmpty())
        return std::nullopt;

    // Complete as it stands for a PDF; a real queue replaces both names below.
    MPrinterContext context{"PDF",
                            "file",
                            {page.width(), page.height()},
                            {{kDotsPerInch, kDotsPerInch}, printer.colorMode() == QPrinter::GrayScale}};
    if (IsPrintingToFile())
        return context;
    const QPrinterInfo queue = QPrinterInfo::printerInfo(printer.printerName());
    if (queue.isNull())
        return std::nullopt;
    context.deviceName = queue.printerName().toStdString();
    context.portName = queue.location().isEmpty() ? "CUPS" : queue.location().toStdString();
    return context;
}

/// The set-up dialog proposes a file in the current directory, which for a program started from the desktop
/// menu is the program's folder. While it lives, the current directory is the one to propose.
class ProposedFolder {
public:
    explicit ProposedFolder(const MPathName& folder)
        : m_previous(QDir::currentPath())
    {
        // The current directory belongs to the whole process, so relative paths resolve here until
        // the destructor puts the old one back.
        QDir::setCurrent(QString::fromStdString(folder.GetDirectory(false)));
    }
    ProposedFolder(const ProposedFolder&) = delete;
    ProposedFolder& operator=(const ProposedFolder&) = delete;
    ~ProposedFolder() { QDir::setCurrent(m_previous); }

private:
    QString m_previous;
};

/// The set-up dialog names the file when it is shown, after the last file or "print.pdf"; the report that
/// comes is the open project's.
class PrintSetupDialog : public QPrintDialog {
public:
    PrintSetupDialog(QPrinter& printer, const MPathName& proposed)
        : QPrintDialog(&printer, GetFrontWindow())
        , m_proposed(QString::fromStdString(proposed.GetFullPath()))
    {
    }

    void setVisible(bool visible) override
    {
        // The base goes first, since it fills in its own name on showing and would overwrite ours.
        QPrintDialog::setVisible(visible);
        if (auto* file = findChild<QLineEdit*>("filename"); file && visible)
            file->setText(m_proposed);
    }

private:
    QString m_proposed;
};

bool EndsWithIgnoringCase(std::string_view text, std::string_view end)
{
    // The length check also guards the subtraction below, which would wrap round for a text
    // shorter than the ending.
    return text.size() >= end.size()
           && std::ranges::equal(text.substr(text.size() - end.size()), end, [](char a, char b) {
                  return std::tolower(static_cast<unsigned char>(a))
                         == std::tolower(static_cast<unsigned char>(b));
              });
}

/// A UTF-8 text that was cut within its last character loses what is left of it.
void DropCutCharacter(std::string& text)
{
    constexpr unsigned char kFollowerMask = 0xC0;
    constexpr unsigned char kFollower = 0x80;
    size_t lead = text.size();
    // Steps back over follower bytes, whose top two bits are 10, to just after the byte that leads
    // the last character.
    while (lead > 0 && (static_cast<unsigned char>(text[lead - 1]) & kFollowerMask) == kFollower)
        --lead;
    if (lead == 0)
        return;
    const auto first = static_cast<unsigned char>(text[lead - 1]);
    // The lead byte tells how long its character should be. For a text that ends in E2 82 it says
    // 3, only 2 are there, and both go.
    const size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    if (text.size() - (lead - 1) < length)
        text.resize(lead - 1);
}

} // namespace

std::string ReportFileNameOf(const MPathName& project)
{
    std::string name = project.HasFileName() ? project.GetFileName() : std::string();
    // "Smith v1.2" keeps its last part, which is no extension of a project.
    const auto* extension = std::ranges::find_if(
        kProjectExtensions, [&](std::string_view known) { return EndsWithIgnoringCase(name, known); });
    // "Jaw.VPJ" becomes "Jaw", and a bare ".vpj" becomes empty, which the last check turns into
    // "print.pdf".
    if (extension != std::end(kProjectExtensions))
        name.resize(name.size() - extension->size());
    for (char& c : name) {
        if (static_cast<unsigned char>(c) < ' ' || c == '\x7f')
            c = '_';
    }
    // Leaves 255 - 4 = 251 bytes for the name. The limit is in bytes, so the cut can fall inside a
    // character.
    if (name.size() + kReportExtension.size() > kLongestFileName) {
        name.resize(kLongestFileName - kReportExtension.size());
        DropCutCharacter(name);
    }
    if (name.find_first_not_of(". ") == std::string::npos)
        return kPrintFileName;
    return name + std::string(kReportExtension);
}

void InitPrintSetup()
{
    if (!g_setup)
        g_setup = std::make_unique<Setup>();
}

// References from GetChosenPrinter() and GetSharedPageRange() end here. A later call starts
// afresh, with the range back at 1 to 1.
void FreePrintSetup()
{
    g_setup.reset();
}

QPrinter& GetChosenPrinter()
{
    std::unique_ptr<QPrinter>& printer = GetSetup().printer;
    if (!printer)
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer;
}

bool IsPrintingToFile()
{
    return GetChosenPrinter().outputFormat() == QPrinter::PdfFormat;
}

bool RunPrintSetupDialog()
{
    // Declared before the dialog, so it is destroyed after it and the folder holds for the
    // dialog's whole life.
    const ProposedFolder proposed(ProposePrintFile().GetFolder());
    PrintSetupDialog dialog(GetChosenPrinter(), ProposePrintFile());
    dialog.setWindowTitle("Print Setup");
    dialog.setOptions(QPrintDialog::PrintToFile | QPrintDialog::PrintShowPageSize
                      | QPrintDialog::PrintCollateCopies);
    // Its button says "Print", but nothing is printed yet.
    if (const auto* buttons = dialog.findChild<QDialogButtonBox*>({}, Qt::FindDirectChildrenOnly)) {
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText("OK");
    }

    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Overwrites an earlier confirmation that was never taken, also when the user has now picked a
    // printer and there is no file name.
    if (accepted)
        GetSetup().confirmedFile = GetChosenPrinter().outputFileName().toStdString();
    if (accepted && !GetSetup().confirmedFile.empty())
        RememberPrintFile(MPathName(GetSetup().confirmedFile));
    // Done after Cancel as well, so a printer that failed before is asked again.
    RefreshPrinterContext();
    return accepted;
}

std::string TakeConfirmedPrintFile()
{
    // Emptied by the reading, so the next printout asks the user in MPrintOutput::Open().
    return std::exchange(GetSetup().confirmedFile, {});
}

MPathName ProposePrintFile()
{
    const CPeloryNTDoc* document = CPeloryNTDoc::GetActive();
    const std::string name = ReportFileNameOf(document ? document->GetPathName() : MPathName());
    const MPathName remembered =
        MPathName::Directory(MRegistry().GetValue(kPrintKey, kFolderName).value_or(""));
    // The folder may have been deleted or unmounted since it was remembered.
    if (!remembered.IsEmpty() && remembered.Exists())
        return remembered.WithFileName(name);
    const MPathName project = GetProjectDirectory();
    return (project.IsEmpty() ? MPathName::Directory(DocumentsFolder()) : project).WithFileName(name);
}

void RememberPrintFile(const MPathName& file)
{
    // Only the folder is kept; the name is worked out from the open project each time.
    MRegistry().SetValue(kPrintKey, kFolderName, file.GetDirectory(false));
}

std::optional<MPrinterContext> CreateDefaultPrinterDC()
{
    Setup& setup = GetSetup();
    // The flag is set before the printer is asked, so a failed answer is kept like a good one.
    if (!std::exchange(setup.contextKnown, true)) {
        setup.context = DescribePrinter();
        if (!setup.context)
            Errorf("Failed creating printer DC !");
    }
    return setup.context;
}

void RefreshPrinterContext()
{
    GetSetup().contextKnown = false;
}

MPageRange& GetSharedPageRange()
{
    return GetSetup().range;
}

int GetSharedCopyCount()
{
    const QPrinter& printer = GetChosenPrinter();
    // With 3 copies wanted, a printer that repeats sheets itself gets them once, or 9 would come
    // out. A PDF has nothing to repeat them, so the page loop does it 3 times.
    return !IsPrintingToFile() && printer.supportsMultipleCopies() ? 1 : printer.copyCount();
}
