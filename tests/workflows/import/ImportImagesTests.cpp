/*
 * Drives the image import, its manual layout dialog and the program's file choosers the way a user
 * would, then checks the projects, files and messages that come out. A typical test puts source
 * files into the temporary folder, queues a handler under a dialog's title, and runs a menu
 * command that opens the dialog and so calls the handler. The handler has to be queued before the
 * command and has to end the dialog itself; the lines after the command read what it left behind.
 * State shared along the way is the data directory, the queued answers, the messages not yet
 * taken, the armed file faults and the process's working directory.
 */
#include "controls/MCtrlDirTree.h"
#include "controls/MCtrlListBoxEx.h"
#include "controls/MCtrlPathStatic.h"
#include "core/system/Directories.h"
#include "imaging/files/MImageFile.h"
#include "imaging/pixels/MCompressedImage.h"
#include "import/readers/RawLayout.h"
#include "phantom/PhantomScan.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/MFileFaults.h"
#include "scene/image/IVParImageSeg3D.h"
#include "shell/import/CConversionPreviewDlg.h"
#include "shell/support/Workstation.h"

#include <QCheckBox>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <filesystem>

using namespace testing;

namespace {

// Fixture for imports whose result is inspected afterwards. The helpers that make source data must
// run before the dialog is opened, since the handlers select folders that have to exist by then.
class ImportImages : public Workstation {
protected:
    // Projects are written below the data directory, so pointing it at the temporary folder is
    // what lets the tests find a result at, for example, TempPath("Smith.pat/Smith.vpj").
    ImportImages() { SetDataDirectory(TempPath()); }

    // Returns void because ASSERT_TRUE needs that. A failed assertion leaves only this helper, and
    // the calling handler goes on with its next click.
    static void SelectAllIn(QDialog& dialog, const std::string& folder)
    {
        // The folder comes first, since the list of source files shows the contents of the folder
        // chosen in the tree.
        ASSERT_TRUE(Find<MCtrlDirTree>(dialog).SelectPath(MPathName::Directory(TempPath(folder))));
        Find<QListWidget>(dialog, "Source Files").selectAll();
    }

    /// The series of write_sphere.py, in voxels of half a millimetre.
    static constexpr int kSphereRadius = 40;
    // The three greys must stay distinct and in the order air, marker, sphere (24 < 1524 < 2024):
    // the histogram test collects them in ascending order and compares them in that order.
    static constexpr int kAirGrey = 24;
    static constexpr int kSphereGrey = 2024;
    static constexpr int kMarkerGrey = 1524;

    static void WriteSphere(const std::string& folder)
    {
        // The script's output is attached to the assertion, so a failure in Python shows its own
        // error text in the test log.
        const ToolResult written = RunPython("tests/workflows/import/write_sphere.py", {TempPath(folder)});
        ASSERT_EQ(written.status, 0) << written.output;
    }

    /// Raw files of 2 x 1 unsigned 16-bit samples behind a header of 4 bytes.
    static void WriteRawPairs(const std::vector<std::pair<std::string, Bytes>>& files)
    {
        ASSERT_TRUE(CreateFolders(TempPath("raw")));
        for (const auto& [name, bytes] : files)
            WriteBytes(TempPath("raw/" + name), bytes);
    }
};

// Low and high byte of one white sample. Samples are stored low byte first, so the pair FF 0F
// reads as 0x0FFF, which is 4095.
constexpr uint8_t kWhiteLow = 0xFF;
constexpr uint8_t kWhiteHigh = 0x0F;

/// Whether the left and the right half of the preview are white.
std::pair<bool, bool> ShownHalves(const QDialog& preview)
{
    const QImage picture = Find<QLabel>(preview).pixmap().toImage();
    // Samples the middle row at a quarter and three quarters of the width, well away from the edge
    // between the two pixels, where scaling could blend them. In a picture 200 wide these are
    // columns 50 and 150; a grey above 128 counts as white.
    const auto white = [&](double across) {
        return qGray(picture.pixel(RoundTo(across * picture.width()), picture.height() / 2)) > 128;
    };
    return {white(0.25), white(0.75)};
}

// The tree has already looked into the folder and found it empty, so this covers the refresh of an
// entry that was read before its contents changed.
TEST_F(ImportImages, AFolderThatAppearsWhileTheDialogIsOpenIsShownWhenItsParentIsOpenedAgain)
{
    ASSERT_TRUE(CreateFolders(TempPath("disc")));
    dialogs.Expect("Import Images", [](QDialog& dialog) {
        auto& tree = Find<MCtrlDirTree>(dialog);
        ASSERT_TRUE(tree.SelectPath(MPathName::Directory(TempPath("disc"))));
        QTreeWidgetItem& disc = *tree.currentItem();
        // The starting point matters: with a child already present, the check after the copy would
        // prove nothing.
        ASSERT_EQ(disc.childCount(), 0);
        // A series is copied in while the dialog is open.
        ASSERT_TRUE(CreateFolders(TempPath("disc/series")));
        // The user chooses another folder and this one again, and opens it.
        tree.setCurrentItem(disc.parent());
        // Selecting an item that is already current changes nothing in Qt, hence the detour over
        // the parent. The child is expected right after this selection, before the item is
        // expanded.
        tree.setCurrentItem(&disc);
        ASSERT_EQ(disc.childCount(), 1);
        EXPECT_EQ(disc.child(0)->text(0), "series");
        tree.expandItem(&disc);
        tree.setCurrentItem(disc.child(0));
        // The new entry must also lead to the right path, not just carry the right text.
        EXPECT_EQ(tree.GetPath().GetDirectory(),
                  MPathName::Directory(TempPath("disc/series")).GetDirectory());
        Click(dialog, "Close");
    });
    Menu("File > Import Images...");
}

TEST_F(ImportImages, ADicomSeriesBecomesAProjectThatOpens)
{
    ASSERT_TRUE(WriteDicomSeries(PhantomScan(PhantomOptions::Coarse(8)), TempPath("series")));
    dialogs.Expect("Import Images", [](QDialog& dialog) {
        SelectAllIn(dialog, "series");
        Click(dialog, "Add Auto");
        auto& sets = Find<QTreeWidget>(dialog, "Target Project");
        ASSERT_THAT(ColumnTexts(sets, 0), ElementsAre("Phantom^Jaw"));
        // A name typed by the user becomes a folder and a file name. The leading "../" must not
        // lead out of the data directory: the result is expected at Smith.pat/Smith.vpj inside it.
        sets.topLevelItem(0)->setText(0, "../Smith");
        // One slice is taken out of the set before the conversion, so the 49 images counted below
        // are those that remain.
        sets.setCurrentItem(sets.topLevelItem(0)->child(0));
        Click(dialog, "Remove");
        // The answer has to be queued before the click that raises the question. No keeps the
        // dialog open, which the later click on Convert relies on.
        Sandbox::Current().answers = {Answer::No};
        Click(dialog, "Close");
        // Taking the messages also empties the store, so a later check sees just what was said
        // after this point.
        EXPECT_THAT(TakeMessages(), ElementsAre(StartsWith("There are still some items")));
        Click(dialog, "Convert");
        Click(dialog, "Close");
    });
    Menu("File > Import Images...");

    Open(MPathName(TempPath("Smith.pat/Smith.vpj")));
    EXPECT_EQ(Doc().GetProject().GetImageFiles().GetCount(), 49);
    EXPECT_FLOAT_EQ(Doc().GetProject().GetScanGeometry()->pixelSize, 2);
}

TEST_F(ImportImages, ASetThatTheUserWillNotOverwriteIsNamedInTheMessages)
{
    ASSERT_TRUE(WriteDicomSeries(PhantomScan(PhantomOptions::Coarse(8)), TempPath("series")));
    const std::string project = TempPath("Phantom Jaw.pat/Phantom Jaw.vpj");
    std::string lastLine;
    // Runs the same import with the given answers queued and keeps the last line of the message
    // list in lastLine. Calling it twice makes the second run meet the project of the first.
    const auto importOnce = [&](const std::deque<Answer>& answers) {
        dialogs.Expect("Import Images", [&](QDialog& dialog) {
            SelectAllIn(dialog, "series");
            Click(dialog, "Add Auto");
            Sandbox::Current().answers = answers;
            Click(dialog, "Convert");
            const auto& lines = Find<MCtrlListBoxEx>(dialog);
            // An empty list has no last item and item(-1) would give a null pointer, so the count
            // is tested first.
            lastLine = lines.count() > 0 ? lines.item(lines.count() - 1)->text().toStdString() : "";
            SaveScreenshot(dialog, "import-messages");
            Click(dialog, "Close");
        });
        Menu("File > Import Images...");
    };
    // No answer is queued because a first import has nothing to overwrite; the empty message store
    // confirms that no question came up.
    importOnce({});
    EXPECT_THAT(TakeMessages(), IsEmpty());
    // Taken between the two runs. An unchanged time after the second one shows that the project
    // file was not rewritten, even with the same contents.
    const auto written = std::filesystem::last_write_time(project);

    importOnce({Answer::No});
    EXPECT_THAT(TakeMessages(),
                ElementsAre("The file " + project + " already exists.\nDo you want to overwrite it ?"));
    // The refusal must also stand in the dialog's own list, with the patient's name as the series
    // gives it and the full path of the file that was kept.
    EXPECT_EQ(lastLine, "Not converted : \"Phantom^Jaw\", because \"" + project
                            + "\" already exists and was to be kept");
    EXPECT_EQ(std::filesystem::last_write_time(project), written);
}

TEST_F(ImportImages, AFreshImportOpensUnchangedWithHeadersThatAgreeWithItsRows)
{
    // Two blocks of bone with air between them in each row, and a first slice of air alone. The conversion
    // for CT keeps a row from the first value of bone to the last, and the air between reads back as 0.
    const ToolResult written = RunPython("tests/workflows/import/write_gap_series.py", {TempPath("gap")});
    ASSERT_EQ(written.status, 0) << written.output;
    constexpr float kSliceDistance = 1.25F;
    // The low end is 0 because the air between the blocks reads back as 0; the high end is the
    // grey of bone, 2024. A header still holding the range of the source pixels would not match
    // the rows.
    constexpr MGreyRange kReadBack{0, kSphereGrey};
    dialogs.Expect("Import Images", [](QDialog& dialog) {
        SelectAllIn(dialog, "gap");
        Click(dialog, "Add Auto");
        // Chooses the conversion that trims the rows as described above; it must be set before
        // Convert.
        Click(dialog, "CT");
        Click(dialog, "Convert");
        Click(dialog, "Close");
    });
    Menu("File > Import Images...");
    Open(MPathName(TempPath("Gap Test.pat/Gap Test.vpj")));
    // Opening must find nothing to correct. A project that is marked as changed right after its
    // import would ask the user to save work that was never done.
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(Frame().windowTitle(), "Velonmark Dental");
    SaveScreenshot(Frame(), "fresh-import");
    EXPECT_FLOAT_EQ(Doc().GetProject().GetScanGeometry()->originalSliceDistance, kSliceDistance);

    ASSERT_EQ(Doc().GetProject().GetImageFiles().GetCount(), 6);
    for (int slice = 0; slice < 6; ++slice) {
        MImageFile file;
        ASSERT_TRUE(file.OpenAndReadHeader(Doc().GetProject().GetImagePath(slice)));
        // Slice 0 is air alone and has no bone from which a row could be kept, so its range is
        // left out of the comparison. Its slice distance is still checked.
        if (slice > 0) {
            EXPECT_EQ(file.GetValueRange(), kReadBack) << slice;
        }
        // A header without the field gives 0 here, which differs from 1.25 and fails the check
        // instead of ending the test with an exception.
        EXPECT_FLOAT_EQ(file.Field(ImageField::SliceDistance).GetFloat().value_or(0), kSliceDistance)
            << slice;
    }

    Menu("File > Close Project");
    // Closing an unmodified project asks nothing, so no message may be waiting.
    EXPECT_THAT(TakeMessages(), IsEmpty());
}

// Fixture for conversions that fail part way. Each test starts from six good slices, and Convert
// lets it do damage at the one moment between building the set and converting it.
class IncompleteImport : public ImportImages {
protected:
    void SetUp() override
    {
        // Written anew for each test, since a test may delete one of the slices. A fatal failure
        // in SetUp keeps the test body from running on missing data.
        const ToolResult written = RunPython("tests/workflows/import/write_gap_series.py", {TempPath("gap")});
        ASSERT_EQ(written.status, 0) << written.output;
    }

    /// Converts the six slices, after `spoil` has done its harm, and gives the lines of the Messages page.
    QStringList Convert(const std::function<void()>& spoil)
    {
        // Filled by the handler through a reference; the dialog runs inside the menu command, so
        // the list is complete when that command returns.
        QStringList lines;
        dialogs.Expect("Import Images", [&](QDialog& dialog) {
            SelectAllIn(dialog, "gap");
            Click(dialog, "Add Auto");
            // Called after Add Auto has read the files and before Convert, so the harm hits the
            // conversion and not the building of the set.
            spoil();
            Click(dialog, "Convert");
            // Disarmed before the messages are read and the dialog closes, so that nothing after
            // the conversion runs into the fault. For a conversion that armed nothing it has no
            // effect on the result.
            FileFaults::Disarm();
            const auto& list = Find<QListWidget>(dialog, "Messages");
            for (int row = 0; row < list.count(); ++row)
                lines.push_back(list.item(row)->text());
            Click(dialog, "Close");
        });
        Menu("File > Import Images...");
        return lines;
    }

    /// What the set folder holds, hidden files too.
    static std::vector<std::string> LeftInSetFolder() { return ListFolder(TempPath("Gap Test.pat")); }
};

// Measures an undisturbed conversion first, then repeats it with the disk full from the first step
// and from half way. Both the lines in the dialog and the final message must agree on how many
// images failed.
TEST_F(IncompleteImport, AFullDiskIsNamedOnEachFailedLineAndTheUserIsToldAtTheEnd)
{
    // How many steps of saving a whole conversion takes, so that the disk can fill up half way.
    FileFaults::Arm(0);
    // Armed with 0 the conversion succeeds and its steps are merely counted, which the checks for
    // no messages and a written project confirm.
    Convert([] {});
    // The count can still be read although Convert has disarmed the faults in the meantime.
    const int steps = FileFaults::CountedSteps();
    FileFaults::Disarm();
    EXPECT_THAT(TakeMessages(), IsEmpty());
    ASSERT_TRUE(IsFile(TempPath("Gap Test.pat/Gap Test.vpj")));
    // The measuring run left a complete project. Without its removal the next run would ask about
    // overwriting it, and the check for an empty place at the end would mean nothing.
    std::filesystem::remove_all(TempPath("Gap Test.pat"));

    // With 1 no image gets through; with half the steps some may be written before the disk fills.
    // If a whole conversion took 40 steps, the second round would fail from step 20.
    for (const int fullFrom : {1, steps / 2}) {
        SCOPED_TRACE(fullFrom);
        const QStringList lines = Convert([&] { FileFaults::Arm(fullFrom); });
        const QStringList failed = lines.filter(QRegularExpression("^Failed : Conversion of image file"));
        const qsizetype written = lines.filter(QRegularExpression("^Success : Conversion")).size();
        // Each of the six images must be accounted for by one line, failed or successful. This
        // also guards the counts used in the expected text below.
        ASSERT_EQ(failed.size() + written, 6) << lines.join("\n").toStdString();
        // From the first step on, all six must fail. Half way, at least one must, or the round
        // would not have tested a full disk.
        ASSERT_GE(failed.size(), fullFrom == 1 ? 6 : 1);
        for (const QString& line : failed)
            EXPECT_TRUE(line.endsWith("\": No space left on device.")) << line.toStdString();
        EXPECT_THAT(lines.last().toStdString(), StartsWith("Failed : No project was written to"));

        // When some images were written, the project file could not be either; its writer says so too
        // where the disk failed it, and not the sync of the images before it.
        const std::vector<std::string> told = TakeMessages();
        // At least the summary must be there. A second message is allowed only when images were
        // written, since only then is there a project file whose writing can fail.
        ASSERT_THAT(told, SizeIs(AllOf(Ge(1U), Le(written > 0 ? 2U : 1U))));
        // The summary comes last. Its number must be that of the failed lines; the cast is needed
        // because Qt's size type is wider than the int that %d reads.
        EXPECT_THAT(told.back(),
                    StartsWith(Sprintf("The image set \"Gap^Test\" is incomplete: %d of its 6 images "
                                       "could not be written (No space left on device).",
                                       static_cast<int>(failed.size()))));
        EXPECT_THAT(told.back(), EndsWith(TempPath("Gap Test.pat/Gap Test.vpj")));
        if (written > 0) {
            EXPECT_THAT(told.back(),
                        HasSubstr("The project file of the image set \"Gap^Test\" could not be "
                                  "written (No space left on device), and its images were removed"));
        }
        // Nothing is left that nothing would open, and that takes the room another try needs.
        EXPECT_FALSE(IsFolder(TempPath("Gap Test.pat"))) << PrintToString(LeftInSetFolder());
    }
}

// Unlike on a full disk, five good images remain here, so the project is kept and must carry the
// gap with it until the user decides.
TEST_F(IncompleteImport, AProjectWithAMissingSliceSaysSoWhenItIsOpened)
{
    // The file disappears after the set was built from it, so the conversion still counts six
    // images and fails on this one.
    const QStringList lines =
        Convert([] { ASSERT_TRUE(std::filesystem::remove(TempPath("gap/IM0004.dcm"))); });
    const QStringList failed = lines.filter(QRegularExpression("^Failed : Conversion"));
    ASSERT_THAT(failed, SizeIs(1));
    // Extensions count from 000, so the fourth image, whose source was IM0004.dcm, is the one
    // named .003.
    EXPECT_TRUE(failed[0].endsWith("Gap Test.003\": No such file or directory.")) << failed[0].toStdString();
    EXPECT_TRUE(lines.last().endsWith("Gap Test.vpj\", without 1 of its 6 images"))
        << lines.last().toStdString();
    EXPECT_THAT(
        TakeMessages(),
        ElementsAre(AllOf(StartsWith("The image set \"Gap^Test\" is incomplete: 1 of its 6 images could "
                                     "not be written (No such file or directory).\nIts project names them "
                                     "as missing"),
                          EndsWith(TempPath("Gap Test.pat/Gap Test.vpj")))));

    // The project does not open as a whole scan of five slices.
    const MPathName project(TempPath("Gap Test.pat/Gap Test.vpj"));
    // No comes first and must leave the project as it was, so that the second opening asks again
    // and names the same file. Yes comes last because the checks after the loop need the project
    // opened.
    for (const char* answer : {"No", "Yes"}) {
        // Declared inside the loop, so each opening is compared with its own list and not with
        // names left from the round before.
        QStringList named;
        dialogs.Expect("Remove Files From Project ?", [&](QDialog& dialog) {
            const auto& list = Find<QListWidget>(dialog, "Removed Files");
            for (int row = 0; row < list.count(); ++row)
                named.push_back(list.item(row)->text());
            Click(dialog, answer);
        });
        Open(project);
        EXPECT_THAT(named, ElementsAre("Gap Test.003"));
    }
    // Opened without it, knowingly; saving makes the gap the user's choice.
    EXPECT_EQ(Doc().GetProject().GetImageFiles().GetCount(), 5);
    // The missing image is dropped in memory only; the project counts as changed until it is
    // saved.
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(ImportImages, TwoReconstructionsOfOneScanAreTwoSetsThatTheUserCanTellApart)
{
    const PhantomScan scan({.columns = 40, .rows = 32, .slices = 4, .pixelSize = 2, .sliceDistance = 5});
    ASSERT_TRUE(WriteDicomSeries(scan, TempPath("bone")));
    // The script takes a source folder, a target folder and one edit per further argument, and
    // writes the result of each edit to a numbered folder. The single edit here, which gives the
    // copy another series identity, number and description, therefore lands in soft/0.
    const ToolResult edited =
        RunPython("tests/import/edit_dicom.py",
                  {TempPath("bone"), TempPath("soft"),
                   "d.SeriesInstanceUID+='.9'; d.SeriesNumber=4; d.SeriesDescription='Soft'"});
    ASSERT_EQ(edited.status, 0) << edited.output;
    ASSERT_TRUE(CreateFolders(TempPath("both")));
    // Both series use the same file names, so a prefix keeps the second from overwriting the first
    // in the common folder.
    for (const std::string& name : ListFolder(TempPath("bone"))) {
        WriteBytes(TempPath("both/bone-" + name), ReadBytes(TempPath("bone/" + name)));
        WriteBytes(TempPath("both/soft-" + name), ReadBytes(TempPath("soft/0/" + name)));
    }
    dialogs.Expect("Import Images", [](QDialog& dialog) {
        SelectAllIn(dialog, "both");
        Click(dialog, "Add Auto");
        auto& sets = Find<QTreeWidget>(dialog, "Target Project");
        sets.expandAll();
        Settle();
        SaveScreenshot(dialog, "import/two-series");
        // Patient and scan are the same, so the series number, and the description where there is
        // one, has to tell the sets apart.
        ASSERT_THAT(ColumnTexts(sets, 0),
                    ElementsAre("Phantom^Jaw (series 1)", "Phantom^Jaw (series 4 Soft)"));
        // Four slices in each set, not eight in one: the split must follow the series and not the
        // patient.
        for (int set = 0; set < 2; ++set)
            EXPECT_EQ(sets.topLevelItem(set)->childCount(), 4) << set;
        Click(dialog, "Convert");
        Click(dialog, "Close");
    });
    Menu("File > Import Images...");

    // Each opens as a whole scan, without a question about duplicates.
    for (const char* project : {"Phantom Jaw.pat/Phantom Jaw (series 1).vpj",
                                "Phantom Jaw 01.pat/Phantom Jaw (series 4 Soft).vpj"}) {
        // Both sets would claim the folder "Phantom Jaw.pat", so the second gets the suffix 01,
        // while the file names carry the series.
        Open(MPathName(TempPath(project)));
        EXPECT_EQ(Doc().GetProject().GetImageFiles().GetCount(), 4) << project;
        EXPECT_THAT(TakeMessages(), IsEmpty()) << project;
        Menu("File > Close Project");
    }
}

TEST_F(ImportImages, NamesInOtherCharacterSetsAreShownAsTheirCharacters)
{
    const PhantomScan scan({.columns = 40, .rows = 32, .slices = 2, .pixelSize = 2, .sliceDistance = 5});
    ASSERT_TRUE(WriteDicomSeries(scan, TempPath("plain")));
    const std::vector<std::string> sources = {"chrRuss.dcm", "chrGreek.dcm", "chrHbrw.dcm", "chrH31.dcm"};
    // One edit is appended per character set, so the edits' numbered folders follow the order of
    // sources: named/0 holds the Russian one and named/3 that of chrH31.dcm.
    std::vector<std::string> arguments = {TempPath("plain"), TempPath("named")};
    for (const std::string& source : sources)
        arguments.push_back("charset(d, '" + source + "')");
    const ToolResult edited = RunPython("tests/import/edit_dicom.py", arguments);
    ASSERT_EQ(edited.status, 0) << edited.output;
    ASSERT_TRUE(CreateFolders(TempPath("all")));
    // Puts the four patients of two slices each into one folder. The number in front keeps equal
    // file names apart, as in all/0-x and all/3-x for a file x.
    for (size_t number = 0; number < sources.size(); ++number) {
        for (const std::string& name : ListFolder(TempPath("plain")))
            WriteBytes(TempPath(Sprintf("all/%zu-%s", number, name.c_str())),
                       ReadBytes(TempPath(Sprintf("named/%zu/%s", number, name.c_str()))));
    }
    // As the DICOM library of the system's Python decodes them.
    const std::vector<std::string> names = {
        "\u041b\u044e\u043a"
        "ce\u043c\u0431yp\u0433",
        "\u0394\u03b9\u03bf\u03bd\u03c5\u03c3\u03b9\u03bf\u03c2",
        "\u05e9\u05e8\u05d5\u05df^\u05d3\u05d1\u05d5\u05e8\u05d4",
        "Yamada^Tarou=\u5c71\u7530^\u592a\u90ce=\u3084\u307e\u3060^\u305f\u308d\u3046",
    };
    dialogs.Expect("Import Images", [&](QDialog& dialog) {
        SelectAllIn(dialog, "all");
        Click(dialog, "Add Auto");
        auto& sets = Find<QTreeWidget>(dialog, "Target Project");
        Settle();
        SaveScreenshot(dialog, "import/character-sets");
        std::vector<QString> shown;
        for (const std::string& name : names)
            shown.push_back(QString::fromStdString(name));
        // Compared without regard to order, because the test is about the characters and not about
        // how the tree sorts its sets.
        EXPECT_THAT(ColumnTexts(sets, 0), UnorderedElementsAreArray(shown));
        Click(dialog, "Convert");
        Click(dialog, "Close");
    });
    Menu("File > Import Images...");

    // The name's characters also stand in the names of its folder and files.
    const std::string cleaned =
        "Yamada Tarou \u5c71\u7530 \u592a\u90ce \u3084\u307e\u3060 \u305f\u308d\u3046";
    const std::vector<std::string> folders = ListFolder(TempPath());
    // Looked up by its beginning, so that the folder may carry something after the name. The
    // project file inside is expected to have exactly the cleaned name.
    const auto folder = std::find_if(folders.begin(), folders.end(),
                                     [&](const std::string& name) { return name.starts_with(cleaned); });
    // Must hold before the iterator is dereferenced below; the listing in the message shows which
    // names were made instead.
    ASSERT_NE(folder, folders.end()) << PrintToString(folders);
    Open(MPathName(TempPath(*folder + "/" + cleaned + ".vpj")));
    // Inside the project the name keeps its separators ^ and =, although they became spaces in the
    // folder and file names.
    EXPECT_EQ(std::string(Doc().GetProject().GetPatientName()), names[3]);
    EXPECT_EQ(Doc().GetProject().GetImageFiles().GetCount(), 2);
}

TEST_F(ImportImages, TheTargetDirectoryShowsAUsualPathWhole)
{
    const std::string target = TempPath("patients/dr-ruiz/2026/implant planning");
    ASSERT_TRUE(CreateFolders(target));
    // Replaces the directory that the fixture's constructor chose; it has to happen before the
    // dialog opens and shows it.
    SetDataDirectory(target);
    dialogs.Expect("Import Images", [&](QDialog& dialog) {
        Settle();
        SaveScreenshot(dialog, "import/import-images");
        auto& field = Find<MCtrlPathStatic>(dialog);
        EXPECT_EQ(field.toolTip().toStdString(), MPathName::Directory(target).GetFullPath());
        // The tool tip holds the full path, so its width in the field's font is what the field
        // needs. Being wider than that, the field has no reason to shorten the text.
        EXPECT_GT(field.contentsRect().width(), field.fontMetrics().horizontalAdvance(field.toolTip()));
        Click(dialog, "Close");
    });
    Menu("File > Import Images...");
}

// Derived from Workstation directly, because the constructor of ImportImages would set a data
// directory and the test needs the default first.
class ImportTarget : public Workstation {};

TEST_F(ImportTarget, IsTheDataFolderThatTheSettingsNameAndNeverTheFolderThatTheProgramStartedIn)
{
    // Opens the import dialog just to read its target and closes it again. The path is taken from
    // the tool tip, which is whole even where the field might shorten it.
    const auto shownTarget = [&] {
        std::string shown;
        dialogs.Expect("Import Images", [&](QDialog& dialog) {
            shown = Find<MCtrlPathStatic>(dialog).toolTip().toStdString();
            Click(dialog, "Close");
        });
        Menu("File > Import Images...");
        return shown;
    };
    // As started from a source checkout, with nothing installed.
    EXPECT_EQ(shownTarget(), HomeFolder() + "/Velonmark Dental");
    // Set after the default was checked. The folder is not created here, yet the dialog is
    // expected to name it.
    SetDataDirectory(TempPath("patients"));
    EXPECT_EQ(shownTarget(), TempPath("patients"));
}

// Asks a menu command for a file dialog and reports where that dialog would start, without
// choosing a file.
class FileChoosers : public Workstation {
protected:
    /// The folder that the next file dialog of the command starts in; the dialog is cancelled.
    std::string StartOf(const QString& command)
    {
        // Requests of earlier commands are dropped, so the last entry can only come from this one.
        dialogs.fileRequests.clear();
        Menu(command);
        // A text that is no path makes a command without a dialog stand out in the failure
        // message, instead of looking like an empty folder.
        return dialogs.fileRequests.empty() ? "no dialog"
                                            : dialogs.fileRequests.back().start.GetDirectory(false);
    }
};

TEST_F(FileChoosers, StartInTheOpenProjectsFolderOrTheDataFolderAndNeverWhereTheProgramWasStarted)
{
    // As `./run` starts it: in a source checkout, with nothing installed.
    const std::string checkout = TempPath("checkout");
    ASSERT_TRUE(CreateFolders(checkout));
    // The working directory belongs to the whole process, so it is remembered here and put back at
    // the end for the tests that follow.
    const std::filesystem::path started = std::filesystem::current_path();
    std::filesystem::current_path(checkout);
    const std::string data = HomeFolder() + "/Velonmark Dental";

    // Until the first import makes it, the data folder's nearest folder that is there.
    EXPECT_EQ(StartOf("File > Open Project..."), HomeFolder());
    // From here on the same command must start in the data folder itself; before, it fell back to
    // the home folder, the nearest one that existed.
    ASSERT_TRUE(CreateFolders(data));
    for (const char* command : {"File > Open Project...", "File > New Project..."})
        EXPECT_EQ(StartOf(command), data) << command;
    // Expectations inside a handler that is never called would pass unnoticed; the flag proves
    // that the dialog came up.
    bool shown = false;
    dialogs.Expect("Preferences", [&](QDialog& dialog) {
        shown = true;
        EXPECT_EQ(Find<QLineEdit>(dialog).text().toStdString(), MPathName::Directory(data).GetFullPath());
        Click(dialog, "Cancel");
    });
    Menu("Options > Preferences...");
    EXPECT_TRUE(shown);

    // With a project open: beside it, also for the command that closes it first.
    const MPathName project = WriteSavedTestProject(BallScan(), TempPath("patients/smith"));
    for (const char* command : {"File > Load STL File..", "File > Open Project..."}) {
        // Opened again in each round, because the command for opening a project closes the current
        // one before it shows its dialog.
        Open(project);
        EXPECT_EQ(StartOf(command), TempPath("patients/smith")) << command;
    }
    std::filesystem::current_path(started);
}

// Sorted as text, img10 would come before img9; by number it is second. Its pixels are therefore
// expected in the file .001 at slice position 1.
TEST_F(ImportImages, RawFilesAreStackedByTheirNumbers)
{
    ASSERT_TRUE(CreateFolders(TempPath("raw")));
    // One header byte, then two samples with the low byte first: 0, 2 is 512 and 0, 3 is 768.
    WriteBytes(TempPath("raw/img10"), Bytes{7, 0, 2, 0, 3});
    WriteBytes(TempPath("raw/img9"), Bytes{7, 0, 4, 0, 5});
    dialogs.Expect("Import Images", [](QDialog& dialog) {
        SelectAllIn(dialog, "raw");
        Click(dialog, "Add Manual");
        Click(dialog, "Convert");
        Click(dialog, "Close");
    });
    // This dialog opens from within the import dialog, when Add Manual is clicked, so both
    // handlers must be queued before the menu command.
    dialogs.Expect("Manual Conversion Options", [](QDialog& dialog) {
        // Tried with the default layout first. It does not fit a file of five bytes, so a message
        // appears and the dialog stays open for the values below.
        Click(dialog, "OK");
        EXPECT_THAT(TakeMessages(), ElementsAre(StartsWith("The calculated file size")));
        Type(Find<QLineEdit>(dialog, "Size"), "1");
        Type(Find<QLineEdit>(dialog, "Height"), "2");
        // With these values the sizes agree: 1 header byte plus 1 x 2 samples of 2 bytes makes 5.
        // The orientation is typed in small letters and must be stored in capitals.
        Type(dialog, "File Header Size", "1");
        Type(dialog, "Orientation", "rab");
        Click(dialog, "OK");
    });
    Menu("File > Import Images...");

    MImageFile file;
    MCompressedImage image;
    ASSERT_TRUE(file.Load(TempPath("Unknown.pat/Unknown.001"), image) && image.Decompress());
    EXPECT_THAT(image.Detach(), ElementsAre(512, 768));
    EXPECT_EQ(file.GetInfo().slicePosition, 1);
    EXPECT_EQ(file.GetInfo().orientation, "RAB");
    // OK also stores the layout in the current template, which is the default one here.
    EXPECT_EQ(LoadRawTemplate("Default").GetSettings().headerSize, 1);
}

TEST_F(ImportImages, A400SliceSphereKeepsItsGreysItsSizeAndItsLeft)
{
    WriteSphere("sphere");
    // The qualifier is needed: inside a test of this fixture the bare name ImportImages means the
    // fixture class, not the inherited function that runs an import.
    Workstation::ImportImages(TempPath("sphere"));
    Open(MPathName(TempPath("Sphere Test.pat/Sphere Test.vpj")));

    // Air, marker and sphere, and nothing else.
    const MProject& project = Doc().GetProject();
    const auto& histogram = project.GetImageVolume()->GetHistogram();
    std::vector<int> greys;
    // Collects the greys that occur at least once, in ascending order. A single voxel of some
    // other value, from rounding or a wrong offset, would add an entry and fail the comparison.
    for (int grey = 0; grey < std::ssize(histogram); ++grey) {
        if (histogram[grey] != 0)
            greys.push_back(grey);
    }
    EXPECT_THAT(greys, ElementsAre(kAirGrey, kMarkerGrey, kSphereGrey));

    // The sphere's extent along every axis, between the centres of its outermost voxels.
    ASSERT_EQ(project.GetImageFiles().GetCount(), 400);
    const float pixelSize = project.GetScanGeometry()->pixelSize;
    EXPECT_FLOAT_EQ(pixelSize, 0.5F);
    // Start values beyond any coordinate of the scan, the wrong way round, so that the first
    // sphere voxel replaces both.
    Vec3f lowest{1e9F, 1e9F, 1e9F};
    Vec3f highest = -lowest;
    for (int slice = 0; slice < 400; ++slice) {
        MImageFile file;
        MCompressedImage image;
        ASSERT_TRUE(file.Load(project.GetImagePath(slice), image) && image.Decompress());
        const int width = file.GetInfo().width;
        const std::vector<uint16_t> pixels = image.Detach();
        for (size_t at = 0; at < pixels.size(); ++at) {
            // The marker has a grey of its own, so it does not widen the measured extent.
            if (pixels[at] != kSphereGrey)
                continue;
            // Pixels run row by row, so the remainder gives the column and the quotient the row.
            // In an image 200 wide, index 405 is column 5 of row 2, which at 0.5 mm lies at 2.5
            // and 1.0. The third coordinate comes from the project's slice positions.
            const Vec3f point{static_cast<float>(at % width) * pixelSize,
                              static_cast<float>(at / width) * pixelSize, project.GetSlicePositions()[slice]};
            for (int axis = 0; axis < 3; ++axis) {
                lowest[axis] = std::min(lowest[axis], point[axis]);
                highest[axis] = std::max(highest[axis], point[axis]);
            }
        }
    }
    // A radius of 40 voxels of 0.5 mm gives 40 mm along each axis. The tolerance is one voxel, and
    // a wrong spacing on a single axis would show up here.
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(highest[axis] - lowest[axis], 2 * kSphereRadius * 0.5F, 0.5F) << axis;

    // Wherever a pane shows the patient's left, the marker lies beside that label.
    int panesWithLeft = 0;
    for (const ViewKind pane : {ViewKind::Axial, ViewKind::Panoramic, ViewKind::Sagittal}) {
        SCOPED_TRACE(static_cast<int>(pane));
        const QImage picture = Picture(pane);
        SaveScreenshot(Pane(pane), QString("import/sphere-%1").arg(static_cast<int>(pane)));
        const IVParImageSeg3D* shown = Pane(pane).GetShownSlice();
        const auto left =
            shown ? std::ranges::find(shown->hotSpots, std::string("L"), &MHotSpot::label) : nullptr;
        // The null test must come first, since the second half reads through the pointer. A pane
        // without a slice or without the label L is skipped, not failed.
        if (!shown || left == shown->hotSpots.end())
            continue;
        ++panesWithLeft;
        // The middle of the label, so the comparison does not depend on how wide the label is.
        const int labelColumn = (left->rect.left + left->rect.right) / 2;
        // Both are bone to the threshold, in shades of its colour; the sphere has more pixels.
        std::map<QRgb, std::vector<int>> columnsByColour;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb colour = picture.pixel(x, y);
                // Grey pixels have equal red and green and drop out, which leaves the pixels
                // tinted by the threshold. The margin of 32 also drops faint tints.
                if (qGreen(colour) > qRed(colour) + 32)
                    columnsByColour[colour].push_back(x);
            }
        }
        // One shade for the marker and one for the sphere. A different number would make the
        // assignment by size below meaningless.
        ASSERT_EQ(columnsByColour.size(), 2U);
        std::vector<int> marker = columnsByColour.begin()->second;
        std::vector<int> sphere = std::next(columnsByColour.begin())->second;
        // The map is ordered by colour value, which says nothing about which shade is the marker;
        // the smaller group of pixels decides it.
        if (marker.size() > sphere.size())
            std::swap(marker, sphere);
        // Summed from 0.0 so that the addition is done in double. Neither list can be empty,
        // because a colour enters the map together with its first column.
        const auto mean = [](const std::vector<int>& xs) {
            return std::accumulate(xs.begin(), xs.end(), 0.0) / static_cast<double>(xs.size());
        };
        // Compares distances and not sides, so it holds whether the pane draws the patient's left
        // on its left or on its right.
        EXPECT_LT(std::abs(mean(marker) - labelColumn), std::abs(mean(sphere) - labelColumn));
    }
    // Panes without the label are skipped, so without this count the loop could pass without
    // having compared anything.
    EXPECT_GE(panesWithLeft, 1);
}

TEST_F(ImportImages, NothingCanBeRemovedOrClosedWhileConverting)
{
    WriteSphere("sphere");
    bool tried = false;
    dialogs.Expect("Import Images", [&](QDialog& dialog) {
        SelectAllIn(dialog, "sphere");
        Click(dialog, "Add Auto");
        auto& sets = Find<QTreeWidget>(dialog, "Target Project");
        // With an image selected there is something that Remove could act on, so its being
        // disabled must come from the running conversion.
        sets.setCurrentItem(sets.topLevelItem(0)->child(0));
        // Comes while the images are converted, when the window is kept painted.
        QTimer::singleShot(0, &dialog, [&] {
            // Runs when the conversion lets events through; set first, so that the check after
            // Convert can tell that it ran in time.
            tried = true;
            auto& remove = Find<QPushButton>(dialog, "Remove");
            auto& close = Find<QPushButton>(dialog, "Close");
            EXPECT_FALSE(remove.isEnabled());
            EXPECT_FALSE(close.isEnabled());
            // Tries both ways in spite of the disabled buttons: a click on Remove, and Escape,
            // which by default closes a Qt dialog without using its Close button.
            QTest::mouseClick(&remove, Qt::LeftButton);
            QTest::keyClick(&dialog, Qt::Key_Escape);
            EXPECT_TRUE(dialog.isVisible());
        });
        Click(dialog, "Convert");
        // Click returns after the conversion, so a flag still false here would mean that no events
        // were handled during it.
        EXPECT_TRUE(tried);
        EXPECT_TRUE(dialog.isVisible());
        // A converted set leaves the tree, so Close has no remaining items to ask about.
        EXPECT_EQ(sets.topLevelItemCount(), 0);
        Click(dialog, "Close");
    });
    Menu("File > Import Images...");
    Open(MPathName(TempPath("Sphere Test.pat/Sphere Test.vpj")));
    // All 400 images are there, so the attempt to remove one during the conversion had no effect.
    EXPECT_EQ(Doc().GetProject().GetImageFiles().GetCount(), 400);
}

TEST_F(ImportImages, ThePreviewOfSeveralFilesSkipsOnlyTheHeader)
{
    // Four header bytes, then one row of two samples: black and white in the first file, white and
    // black in the second. The mirrored pictures show which file is on display.
    WriteRawPairs({{"a1", Bytes{9, 9, 9, 9, 0, 0, kWhiteLow, kWhiteHigh}},
                   {"a2", Bytes{9, 9, 9, 9, kWhiteLow, kWhiteHigh, 0, 0}}});
    dialogs.Expect("Import Images", [](QDialog& dialog) {
        SelectAllIn(dialog, "raw");
        Click(dialog, "Add Manual");
        Click(dialog, "Close");
    });
    dialogs.Expect("Manual Conversion Options", [](QDialog& dialog) {
        Type(Find<QLineEdit>(dialog, "Size"), "2");
        Type(Find<QLineEdit>(dialog, "Height"), "1");
        Type(dialog, "File Header Size", "4");
        Type(dialog, "Orientation", "RAB");
        Click(dialog, "Show Preview");
        auto* preview = dialog.findChild<CConversionPreviewDlg*>();
        ASSERT_TRUE(preview && preview->isVisible());
        (void)Find<QGroupBox>(*preview, "Files");
        // Looks at the first file. A header skipped by too few or too many bytes would move the
        // white sample or bring the 9s into the picture.
        EXPECT_EQ(ShownHalves(*preview), std::pair(false, true));
        auto& files = Find<QSlider>(*preview);
        // The slider counts from 0, so two files give a maximum of 1.
        EXPECT_EQ(files.maximum(), 1);
        files.setValue(1);
        EXPECT_EQ(ShownHalves(*preview), std::pair(true, false));

        // What cannot be converted is not shown.
        Type(dialog, "File Header Size", "6");
        // A header of 6 plus 4 bytes of pixels would need 10 bytes, but the files have 8. The
        // preview must then drop the old picture instead of leaving it on show.
        Click(*preview, "Update !");
        EXPECT_THAT(TakeMessages(), ElementsAre(StartsWith("The calculated file size")));
        EXPECT_FALSE(files.isEnabled());
        EXPECT_EQ(Find<QLabel>(*preview).text(), "No Preview Data");
        Click(dialog, "Cancel");
    });
    Menu("File > Import Images...");
}

TEST_F(ImportImages, ThePreviewOfOneFileChoosesAnImageInIt)
{
    WriteRawPairs(
        {{"many", Bytes{9, 9, 9, 9, 0, 0, kWhiteLow, kWhiteHigh, 7, 7, kWhiteLow, kWhiteHigh, 0, 0}}});
    // The same pixels as in the test above, but both images lie in one file, so the slider has to
    // step through images instead of files.
    dialogs.Expect("Import Images", [](QDialog& dialog) {
        SelectAllIn(dialog, "raw");
        Click(dialog, "Add Manual");
        Click(dialog, "Close");
    });
    dialogs.Expect("Manual Conversion Options", [](QDialog& dialog) {
        Type(Find<QLineEdit>(dialog, "Size"), "2");
        Type(Find<QLineEdit>(dialog, "Height"), "1");
        Type(dialog, "File Header Size", "4");
        Find<QSpinBox>(dialog, "Number of Images per File").setValue(2);
        // The first image takes bytes 4 to 7 and the two 7s follow, so the second starts at 4 + 4
        // + 2 = 10. Without the gap it would start on the 7s.
        Type(dialog, "Inter-Image Header Size", "2");
        Type(dialog, "Orientation", "RAB");
        Click(dialog, "Show Preview");
        auto* preview = dialog.findChild<CConversionPreviewDlg*>();
        ASSERT_NE(preview, nullptr);
        auto& images = Find<QSlider>(*preview);
        EXPECT_EQ(images.maximum(), 1);
        EXPECT_EQ(ShownHalves(*preview), std::pair(false, true));
        images.setValue(1);
        EXPECT_EQ(ShownHalves(*preview), std::pair(true, false));
        Click(*preview, "Close");
        // The check box follows the window: closing the preview by its own button must untick it
        // in the options dialog.
        EXPECT_FALSE(Find<QCheckBox>(dialog, "Show Preview").isChecked());
        Click(dialog, "Cancel");
    });
    Menu("File > Import Images...");
}

TEST_F(ImportImages, TemplatesKeepLayoutsByNameAndTheLastOneUsedComesBack)
{
    // Eight bytes fit a layout of 2 x 2 samples of 2 bytes without a header, which is what the
    // template "Two by two" describes.
    WriteRawPairs({{"img1", Bytes(8, 0)}});
    // Placed as part of the installation, so that the test has a template which the user may use
    // but not delete.
    Install("Scanner.tpl", "[Settings]\nImageWidth=4\n");
    // Reads a template's file as it is on disk. Once the template has been deleted, an empty text
    // is expected.
    const auto templateText = [](const std::string& name) {
        return ReadText(MPathName(ProgramFilePath(name + ".tpl", FileAccess::Read)));
    };
    // Applying a template shows the file page again.
    const auto openTemplates = [](QDialog& dialog) -> QListWidget& {
        Find<QTabWidget>(dialog).setCurrentIndex(1);
        return Find<QListWidget>(dialog);
    };
    // Goes back to the template page before reading, because applying or creating a template turns
    // to the file page.
    const auto currentTemplate = [&](QDialog& dialog) {
        (void)openTemplates(dialog);
        return Shown(dialog, "Current Template");
    };
    const auto selectTemplate = [](QListWidget& names, const QString& name) {
        names.setCurrentItem(names.findItems(name, Qt::MatchExactly).value(0));
    };
    // Add Manual is clicked twice on purpose: the options dialog is cancelled the first time and
    // confirmed the second, which shows what is remembered between the two.
    dialogs.Expect("Import Images", [](QDialog& dialog) {
        SelectAllIn(dialog, "raw");
        Click(dialog, "Add Manual");
        SelectAllIn(dialog, "raw");
        Click(dialog, "Add Manual");
        Click(dialog, "Close");
    });
    // Handler for the second options dialog. The template used last must be current again with its
    // layout, although the first dialog was left with Cancel.
    const auto reopened = [&](QDialog& dialog) {
        QListWidget& names = openTemplates(dialog);
        EXPECT_EQ(Shown(dialog, "Current Template"), "Two by two");
        EXPECT_EQ(Shown(dialog, "Height"), "2");
        selectTemplate(names, "Fresh");
        Click(dialog, "Delete");
        EXPECT_THAT(TakeMessages(), ElementsAre("Are you sure you want to delete the \"Fresh\" template ?"));
        EXPECT_EQ(templateText("Fresh"), "");
        EXPECT_EQ(names.count(), 2);
        selectTemplate(names, "Scanner");
        Click(dialog, "Delete");
        EXPECT_THAT(
            TakeMessages(),
            ElementsAre("Are you sure you want to delete the \"Scanner\" template ?",
                        "The \"Scanner\" template could not be deleted: it belongs to the installation, "
                        "and only a template of your own can be deleted."));
        // The refused deletion must leave the list as it was, with the same two names as before.
        EXPECT_EQ(names.count(), 2);
        Type(dialog, "Orientation", "RAB");
        Type(dialog, "Patient Name", "Raw^Patient");
        Click(dialog, "OK");
    };
    dialogs.Expect("Manual Conversion Options", [&](QDialog& dialog) {
        QListWidget& names = openTemplates(dialog);
        EXPECT_EQ(Shown(dialog, "Current Template"), "Default");
        EXPECT_EQ(Shown(dialog, "Size"), "512");
        Type(Find<QLineEdit>(dialog, "Size"), "2");
        Type(Find<QLineEdit>(dialog, "Height"), "2");
        // Queued just before the click that opens the nested dialog. The suggested name is checked
        // before it is replaced.
        dialogs.Expect("Save Template As", [](QDialog& name) {
            EXPECT_EQ(Shown(name, "Template Name"), "Untitled1");
            Type(name, "Template Name", "Two by two");
            Click(name, "OK");
        });
        Click(dialog, "Save As...");
        EXPECT_THAT(templateText("Two by two"), HasSubstr("ImageWidth=2"));

        // A new template starts from the defaults, and needs a name of its own.
        dialogs.Expect("New Template", [](QDialog& name) {
            Type(name, "Template Name", "Two by two");
            Click(name, "OK");
            // A name already taken is refused with a message and the dialog stays open, so the
            // second name can be typed into it.
            EXPECT_THAT(TakeMessages(), ElementsAre(StartsWith("The name you provided already exists")));
            Type(name, "Template Name", "Fresh");
            Click(name, "OK");
        });
        Click(dialog, "New...");
        // The new template is current at once and shows the default width of 512, not the 2 typed
        // before.
        EXPECT_EQ(Shown(dialog, "Size"), "512");
        EXPECT_EQ(currentTemplate(dialog), "Fresh");
        selectTemplate(names, "Two by two");
        Click(dialog, "Use");
        EXPECT_EQ(Shown(dialog, "Size"), "2");
        EXPECT_EQ(currentTemplate(dialog), "Two by two");
        // The same title is queued again from inside the first dialog's handler, ready for the
        // second click on Add Manual.
        dialogs.Expect("Manual Conversion Options", reopened);
        Click(dialog, "Cancel");
    });
    Menu("File > Import Images...");

    // OK keeps the layout that was converted in the current template.
    EXPECT_THAT(templateText("Two by two"), HasSubstr("Patient=Raw^Patient"));
    // The name of the current template is kept in the settings file, so it outlasts the dialog.
    EXPECT_THAT(ReadText(MPathName(ProgramFilePath("kestrelv.ini", FileAccess::Read))),
                HasSubstr("DefTemplate=Two by two"));
}

} // namespace
