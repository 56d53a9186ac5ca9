/*
 * Runs whole print jobs into PDF files and checks the pages, the messages and the settings that
 * result. A job asks for its file through a dialog, which DialogDriver answers from replies queued
 * beforehand, so each reply must be set before the call that opens the dialog. Printout notes the
 * pages a job goes through and lets a test step in after each one. Printer, margins and page range
 * are set outside the job and shape its output. The last tests cover the name and the folder
 * proposed for a report.
 */
#include "controls/support/DialogDriver.h"
#include "core/system/Directories.h"
#include "platform/Folders.h"
#include "printing/device/MPrintDC.h"
#include "printing/device/PrintSetup.h"
#include "printing/dialogs/CPrintPagesDlg.h"
#include "printing/dialogs/PrintPageKinds.h"
#include "printing/report/MImplantTablePrintPage.h"
#include "printing/support/PrintedReport.h"
#include "project/MProject.h"
#include "render/PrintSettings.h"
#include "support/Sandbox.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>

#include <gmock/gmock.h>

#include <filesystem>
#include <regex>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Notes a page before drawing it, so the page at which a job stops is in the list too. The hook
// runs once the base class has drawn the page, and its false result counts as a failure of that
// page.
struct Printout : MPrintDC {
    bool PrintPage(int page) override
    {
        pages.push_back(page);
        return MPrintDC::PrintPage(page) && onPage(page);
    }

    std::vector<int> pages;
    std::function<bool(int)> onPage = [](int) { return true; };
};

class Printing : public testing::Test {
protected:
    // The body runs after all members exist, so pdf.path is ready although pdf is declared after
    // dialogs. Tests that print more than once queue further answers.
    Printing() { dialogs.ChooseFile(MPathName(pdf.path)); }

    PdfPrinter printer;
    DialogDriver dialogs;
    PdfFile pdf{TempPath("report.pdf")};
    Printout printout;
};

TEST_F(Printing, RepeatsThePageRangeForEachCopy)
{
    GetChosenPrinter().setCopyCount(3);
    MPrintDC::SetPageRange(1, 2);
    EXPECT_TRUE(printout.Print());
    EXPECT_THAT(printout.pages, ElementsAre(1, 2, 1, 2, 1, 2));
    // Three copies of two pages make six sheets. Sheet 4 is the second page of the second copy.
    EXPECT_EQ(pdf.CountPages(), 6);
    EXPECT_THAT(pdf.GetText(4), HasSubstr("This is a line of text on page 2"));
}

TEST_F(Printing, TheHeaderNamesThePathOfAProjectHoweverShortItIs)
{
    for (const std::string path : {"", "/p.vpj"}) {
        dialogs.ChooseFile(MPathName(pdf.path));
        MProject project;
        project.SetPath(MPathName(path));
        MImplantTablePrintPage page;
        page.SetProjectInfo(&project);
        MPrintDC::SetPageRange(1, 1);
        ASSERT_TRUE(page.Print());
        EXPECT_THAT(pdf.GetText(1), HasSubstr("Project Path :" + (path.empty() ? "" : " " + path))) << path;
    }
}

TEST_F(Printing, LengthsAndMarginsMeasureTrueOnPaper)
{
    // The job's margins add to those of the printer: on the left 10 mm and 2 cm make 30 mm. The
    // context is refreshed after the change, before the job's own margins are set.
    GetChosenPrinter().setPageMargins({10, 10, 10, 10}, QPageLayout::Millimeter);
    RefreshPrinterContext();
    printout.SetMargins({2, 3, 1, 4, MarginUnits::Centimetres});
    printout.onPage = [&](int) {
        printout.FillSolidRect(printout.GetPrintableRect(), IVColor::Black);
        return true;
    };
    ASSERT_TRUE(printout.Print());

    // Five pixels to the millimetre.
    const QImage page = pdf.Render(1, "margins", 127);
    // Grows to take in the dark pixels along column 500 and row 500. The page is taller than wide,
    // so the index for the row is held at the last column. Uniting with an empty rectangle changes
    // nothing.
    QRect black;
    for (int i = 0; i < page.height(); ++i) {
        for (const QPoint at : {QPoint(500, i), QPoint(std::min(i, page.width() - 1), 500)})
            black |= qGray(page.pixel(at)) < 128 ? QRect(at, at) : QRect();
    }
    EXPECT_NEAR(black.left(), 5 * 30, 2);
    // The right edge lies 10 mm and 3 cm in from the 210 mm width of the sheet, at 5 * 170 = 850
    // pixels. The bottom edge lies 50 mm up from 297 mm.
    EXPECT_NEAR(black.right(), 5 * (210 - 40), 2);
    EXPECT_NEAR(black.top(), 5 * 20, 2);
    EXPECT_NEAR(black.bottom(), 5 * (297 - 50), 2);
}

TEST_F(Printing, AFailureIsReportedAndLeavesTheOldFile)
{
    WriteText(MPathName(pdf.path), "old");
    MPrintDC::SetPageRange(1, 5);
    printout.onPage = [](int page) { return page != 2; };
    EXPECT_FALSE(printout.Print());
    EXPECT_THAT(printout.pages, ElementsAre(1, 2));

    Printout sound;
    {
        // The limit of 100 bytes makes writing the PDF fail midway. The block ends it before the
        // next job.
        const FileSizeLimit fullDisk(100);
        dialogs.ChooseFile(MPathName(pdf.path));
        EXPECT_FALSE(sound.Print());
    }
    dialogs.ChooseFile(MPathName(TempPath("missing/report.pdf")));
    EXPECT_FALSE(sound.Print());

    Printout crowded;
    // Margins of 15 cm on both sides need 30 cm, more than the sheet has either way, so the job
    // fails before its first page.
    crowded.SetMargins({15, 15, 15, 15, MarginUnits::Centimetres});
    dialogs.ChooseFile(MPathName(pdf.path));
    EXPECT_FALSE(crowded.Print());
    EXPECT_THAT(crowded.pages, IsEmpty());

    // One message for each failed job, in order: the page refused, the full disk, the missing
    // folder and the margins. Only the job whose file cannot be created fails at its start.
    EXPECT_THAT(TakeMessages(), ElementsAre("Print job Aborted !", "Print job Aborted !",
                                            "Failed Starting print job !", "Print job Aborted !"));
    EXPECT_EQ(ReadText(MPathName(pdf.path)), "old");
}

TEST_F(Printing, CancelIsSilentAndWritesNothing)
{
    MPrintDC::SetPageRange(1, 5);
    printout.onPage = [](int page) {
        // Cancels from within the job while the progress window shows page 2. The hook still
        // returns true, so it is the cancel and not a failed page that ends the job.
        for (const QWidget* window : QApplication::topLevelWidgets()) {
            if (page == 2 && window->windowTitle() == "Printing"
                && Find(*window, "Printing Page 2 of 1-5").isVisible())
                Click(*window, "Cancel");
        }
        return true;
    };
    // A cancelled job counts as a success for the caller, which keeps it apart from the failures
    // that bring up a message.
    EXPECT_TRUE(printout.Print());
    EXPECT_THAT(printout.pages, ElementsAre(1, 2));
    EXPECT_THAT(TakeMessages(), IsEmpty());
    EXPECT_EQ(pdf.CountPages(), 0);
}

TEST_F(Printing, AnUnusablePrinterIsReportedOncePerDialog)
{
    // Side margins of 150 mm each exceed the width of the sheet, so no printer context can be
    // made. Both pages of the dialog need one, yet the user sees a single message.
    GetChosenPrinter().setPageMargins({150, 0, 150, 0}, QPageLayout::Millimeter);
    CPrintPagesDlg dialog;
    for (int i = 0; i < 2; ++i)
        dialog.AddPage(std::make_unique<CPrintPageImplantTable>(std::vector<MImplantTableRow>()));
    dialogs.Expect("Print", "Cancel");
    dialog.DoModal();
    EXPECT_THAT(TakeMessages(), ElementsAre("Failed creating printer DC !"));
}

TEST_F(Printing, ThePreviewDialogAppliesChangesAtOnceAndCancelUndoesThem)
{
    dialogs.Expect("Print Preview", [&](QDialog& dialog) {
        Choose(dialog, "Units", "mm");
        EXPECT_EQ(Shown(dialog, "Left"), "15.00");
        // Forgets the pages drawn so far, so that the list shows just the redraw that the new
        // margin causes.
        printout.pages.clear();
        // The line break enters the value as the Enter key would, and must not close the dialog.
        // 40 mm then reads as 4 cm.
        Type(dialog, "Top", "40\n");
        Settle();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_THAT(printout.pages, ElementsAre(1));
        EXPECT_FLOAT_EQ(printout.GetMargins(MarginUnits::Centimetres).top, 4);
        Choose(dialog, "Resolution", "Low");
        Click(dialog, "White background");
        EXPECT_EQ(GetPrintResolutionFactor(), 12u);
        EXPECT_FALSE(printout.IsBlackAndWhite());
        Click(dialog, "Cancel");
    });
    // Cancel must restore the margin, the resolution and the black and white setting, though all
    // three had already taken effect.
    EXPECT_FALSE(printout.ShowPrintDialog());
    EXPECT_EQ(printout.GetMargins(MarginUnits::Millimetres).top, 15);
    EXPECT_EQ(GetPrintResolutionFactor(), 4u);
    EXPECT_TRUE(printout.IsBlackAndWhite());

    dialogs.Expect("Print Preview", "OK");
    EXPECT_TRUE(printout.ShowPrintDialog());
    EXPECT_EQ(pdf.CountPages(), 1);
}

TEST_F(Printing, PageSettingsConvertTheirUnitsAndAreRemembered)
{
    CPrintPagesDlg dialog;
    dialog.AddPage(std::make_unique<CPrintPageImplantTable>(std::vector<MImplantTableRow>()));
    // With a single page there is nothing to select, so that button is missing. Page Setup opens
    // the second dialog within this handler, and its reply below runs before Cancel is clicked
    // here.
    dialogs.Expect("Print", [](QDialog& print) {
        EXPECT_THAT(FindWidgets(print, "Print Selection"), IsEmpty());
        SaveScreenshot(print, "dialogs/Print one page");
        Click(print, "Page Setup...");
        Click(print, "Cancel");
    });
    dialogs.Expect("Page Settings", [](QDialog& settings) {
        EXPECT_THAT(FindWidgets(settings, "Arial : 12 pt."), testing::SizeIs(1));
        Choose(settings, "Units", "mm");
        Type(settings, "Left", "22");
        Click(settings, "OK");
    });
    dialog.DoModal();

    using Entry = MProfileFile::Entry;
    // The settings accepted with OK stay although the Print dialog itself was cancelled. The 12
    // point font is kept as -12, and the margins are written in the chosen unit.
    EXPECT_THAT(OpenConfiguration().GetEntries("Printer Settings"),
                ElementsAre(Entry("margin_units", "mm"), Entry("margin_top", "15.000000"),
                            Entry("margin_bottom", "15.000000"), Entry("margin_left", "22.000000"),
                            Entry("margin_right", "15.000000"), Entry("font_size", "-12"),
                            Entry("font_name", "Arial"), Entry("font_weight", "400")));
    EXPECT_EQ(MPrinterSettings::Load().margins, (MPageMargins{22, 15, 15, 15, MarginUnits::Millimetres}));
}

TEST_F(Printing, AFileFromTheSetUpDialogIsWrittenOnceWithoutAsking)
{
    const PdfFile named{TempPath("named.pdf")};
    GetChosenPrinter().setOutputFileName(QString::fromStdString(TempPath("earlier.pdf")));
    dialogs.Expect("Print Setup", [&](QDialog& dialog) {
        auto* file = dialog.findChild<QLineEdit*>("filename");
        ASSERT_TRUE(file);
        // Not the file of an earlier report.
        EXPECT_EQ(file->text().toStdString(), ProposePrintFile().GetFullPath());
        file->setText(QString::fromStdString(named.path));
        Click(dialog, "OK");
    });
    ASSERT_TRUE(printout.PrintSetup());
    // The name from the setup dialog serves this one job. The next job asks again and gets the
    // answer queued by the fixture.
    EXPECT_TRUE(printout.Print());
    EXPECT_EQ(named.CountPages(), 1);
    EXPECT_THAT(dialogs.fileRequests, IsEmpty());
    EXPECT_TRUE(printout.Print());
    EXPECT_EQ(pdf.CountPages(), 1);
}

TEST(ReportFile, IsNamedAfterTheProjectFile)
{
    // 126 letters of two bytes and the x make 253 bytes, and ".pdf" would bring that to 257, over
    // the 255 a file name may have. That leaves 251 for the stem, but byte 251 is the first half
    // of a letter, so 250 remain.
    std::string accents;
    for (int i = 0; i < 126; ++i)
        accents += "\u00e9";
    // One project extension is removed, in either letter case. Other endings belong to the name,
    // so "Smith v1.2" keeps its ".2". A name with nothing left falls back to "print".
    const std::pair<std::string, std::string> kNames[] = {
        {"/p/Phantom Jaw.vpj", "Phantom Jaw.pdf"},
        {"/p/JAW.VPJ", "JAW.pdf"},
        {"/p/DOE_JOHN.PEL", "DOE_JOHN.pdf"},
        {"/p/Smith v1.2", "Smith v1.2.pdf"},
        {"/p/Other.vpj.old", "Other.vpj.old.pdf"},
        {"/p/Dr. Ruiz.ppj.vpj", "Dr. Ruiz.ppj.pdf"},
        {"/p/Line\nbreak.vpj", "Line_break.pdf"},
        {"/p/.vpj", "print.pdf"},
        {"/p/", "print.pdf"},
        {"", "print.pdf"},
        // 253 bytes: cut to fit, never within a character.
        {"/p/" + accents + "x", accents.substr(0, 250) + ".pdf"},
    };
    for (const auto& [project, report] : kNames)
        EXPECT_EQ(ReportFileNameOf(MPathName(project)), report) << project;
}

TEST(ReportFile, IsNamedInTheHelpAsTheProgramNamesIt)
{
    // Takes the example names out of the help text itself, so rewording those sentences there
    // fails this test until the patterns follow.
    const std::string page = ReadText(SourcePath("data/help/dlg_kvt_printsetup.htm"));
    std::smatch named;
    ASSERT_TRUE(
        std::regex_search(page, named, std::regex(R"re("([^"]+\.pdf)" for the project "([^"]+)")re")));
    EXPECT_EQ(ReportFileNameOf(MPathName("/p/" + named[2].str())), named[1]);
    std::smatch bare;
    ASSERT_TRUE(std::regex_search(page, bare, std::regex(R"re(Without a project it is (\S+\.pdf))re")));
    EXPECT_EQ(ReportFileNameOf({}), bare[1]);
}

TEST_F(Printing, AFileIsProposedBesideTheProjectOrInTheDocumentsAndThenWhereTheUserChoseLast)
{
    const std::string documents = HomeFolder() + "/Documents/";
    const std::string project = TempPath("patients/smith/");
    const std::string chosen = TempPath("reports/");
    for (const std::string& folder : {documents, project, chosen})
        std::filesystem::create_directories(folder);
    // Drops answers left over, such as the one from the fixture, then prints to the chosen folder
    // and returns the path that the file dialog started with. Each call thus also makes that
    // folder the last one used.
    const auto proposed = [&] {
        dialogs.files.clear();
        dialogs.fileRequests.clear();
        dialogs.ChooseFile(MPathName(chosen + "smith.pdf"));
        EXPECT_TRUE(printout.Print());
        return dialogs.fileRequests.empty() ? std::string()
                                            : dialogs.fileRequests.front().start.GetFullPath();
    };

    SetWorkingDirectory(project);
    EXPECT_EQ(ProposePrintFile().GetFullPath(), project + "print.pdf");
    SetWorkingDirectory();
    EXPECT_EQ(proposed(), documents + "print.pdf");
    // Kept in the user's settings, for the next run too.
    SetWorkingDirectory(project);
    // The folder used last now wins over that of the project.
    EXPECT_EQ(proposed(), chosen + "print.pdf");
    EXPECT_EQ(PdfFile{chosen + "smith.pdf"}.CountPages(), 1);

    // A remembered folder that no longer exists is passed over, first for the project folder and
    // then for the documents. Once those are gone too, the home folder is left.
    std::filesystem::remove_all(chosen);
    EXPECT_EQ(ProposePrintFile().GetFullPath(), project + "print.pdf");
    SetWorkingDirectory();
    std::filesystem::remove_all(documents);
    EXPECT_EQ(ProposePrintFile().GetFullPath(),
              MPathName::Directory(HomeFolder()).WithFileName("print.pdf").GetFullPath());
}

} // namespace
