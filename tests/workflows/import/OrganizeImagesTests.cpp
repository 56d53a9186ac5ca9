/*
 * Drives the dialog that chooses the images of a project, the backup question that follows it for
 * an open project, and the writing of the changed project. Answers to dialogs are queued first,
 * and the command that opens them then runs them in turn. Answers to message boxes go through the
 * sandbox, and `TakeMessages` collects what was shown. A failing sync and a limit on file size
 * stand for a faulty or full disc, and are armed inside a dialog's answer so that they hit only
 * the steps after it.
 */
#include "controls/MCtrlDirTree.h"
#include "controls/MCtrlList.h"
#include "import/support/ImportedPhantom.h"
#include "platform/FileSystem.h"
#include "platform/MFileFaults.h"
#include "project/files/MProjectSave.h"
#include "shell/import/MThumbnailGrid.h"
#include "shell/support/Workstation.h"

#include <QScrollBar>
#include <QTest>

#include <filesystem>
#include <set>

using namespace testing;

namespace {

// GoogleTest builds a new fixture for each test, so every test starts with a freshly imported
// phantom in `project`. The tests rely on its 50 images, with "Phantom Jaw.000" as the first.
class OrganizeImages : public Workstation {
protected:
    // Only queues the answer, so it must be called before the menu command, and before the backup
    // question is queued.
    void ExpectFirstImageRemoved()
    {
        dialogs.Expect("Organize Images", [](QDialog& dialog) {
            Find<MCtrlList>(dialog).SelectRow(0);
            // Used up in order: No to the first Remove leaves the image checked, Yes to the second
            // takes it out. Each click asks once, which makes two messages.
            Sandbox::Current().answers = {Answer::No, Answer::Yes};
            Click(dialog, "Remove");
            EXPECT_TRUE(Find<MCtrlList>(dialog).GetCell(0, 1)->checked);
            Click(dialog, "Remove");
            EXPECT_THAT(TakeMessages(), SizeIs(2));
            Click(dialog, "Apply");
        });
    }

    // Creates a project from all images of the phantom's folder. The file name and the dialog's
    // answer must both be in place before the command is sent, as it asks for them while it runs.
    void MakeProjectOfAllImages(const std::string& name)
    {
        dialogs.ChooseFile(TempPath(name));
        dialogs.Expect("Organize Images", [this](QDialog& dialog) {
            Find<MCtrlDirTree>(dialog).SelectPath(project.GetFolder());
            Find<MCtrlList>(dialog).selectAll();
            Click(dialog, "Add");
            Click(dialog, "Apply");
        });
        Send(Command::NewProject);
    }

    int CountImages() const { return Doc().GetProject().GetImageFiles().GetCount(); }

    const MPathName project = ImportPhantom(PhantomOptions::Coarse(8));
};

TEST_F(OrganizeImages, ReopensTheChangedProjectAndKeepsABackup)
{
    Open(project);
    ExpectFirstImageRemoved();
    dialogs.Expect("Backup Project ?", "Yes");
    Menu("File > Organize Images...");
    EXPECT_EQ(CountImages(), 49);
    // The backup holds the project as it was before the change, so it still has the image that the
    // open project lost.
    Open(project.WithFileName("Backup of Phantom Jaw.vpj"));
    EXPECT_EQ(CountImages(), 50);
}

TEST_F(OrganizeImages, ABackupThatTheDiscMayNotKeepLeavesItToTheUserToMakeItAgainOrGoOnWithoutIt)
{
    const MPathName backup = project.WithFileName("Backup of Phantom Jaw.vpj");
    // Both passes run into the same failed sync and then differ in the answer: go on without the
    // backup, or make it again.
    for (const char* choice : {"No", "Yes"}) {
        SCOPED_TRACE(choice);
        // Removes what the pass before left, so that the first Yes finds no backup to replace.
        // Removing a file that is not there is no error in the first pass.
        for (const char* name : {"Backup of Phantom Jaw.vpj", "Counted.vpj"})
            std::filesystem::remove(project.WithFileName(name).GetFullPath());
        Open(project);
        ExpectFirstImageRemoved();
        dialogs.Expect("Backup Project ?", [&](QDialog& dialog) {
            // The last sync of a backup comes after its project file has taken its name.
            FileFaults::ArmSync(0, 0);
            // A trial backup under another name, with no fault armed, counts how many syncs a
            // backup takes.
            ASSERT_TRUE(MProjectSave(Doc().GetProject()).SaveBackup("Counted"));
            // The count is also the number of the last sync, so that one fails with EIO when the
            // real backup is made.
            FileFaults::ArmSync(FileFaults::CountedSyncs(), EIO);
            Click(dialog, "Yes");
            // Disarmed before the second choice, so that a repeated backup and the writing of the
            // project go through.
            FileFaults::Disarm();
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_THAT(
                TakeMessages(),
                ElementsAre(AllOf(
                    StartsWith("The backup was saved as " + backup.GetFullPath() + ", but the disk"),
                    HasSubstr("(Input/output error)"), HasSubstr("or choose No to go on without it."))));
            EXPECT_TRUE(backup.Exists());
            // Made again, it replaces the one that the disc may not have kept.
            Sandbox::Current().answers = {Answer::Yes};
            Click(dialog, choice);
            EXPECT_FALSE(dialog.isVisible());
        });
        Menu("File > Organize Images...");
        // Made again, the user was asked whether it may replace the one that is there.
        EXPECT_THAT(TakeMessages(), SizeIs(std::string_view(choice) == "Yes" ? 1 : 0));
        EXPECT_EQ(CountImages(), 49);
        Open(backup);
        EXPECT_EQ(CountImages(), 50);
        EXPECT_THAT(TakeMessages(), IsEmpty());
        // Back to all the images, for the next choice.
        Menu("File > Close Project");
        // The ".bak" file holds the project from before the change, with all 50 images, and takes
        // the place of the one with 49. The project was closed first so that the next pass reads
        // it anew.
        std::filesystem::rename(project.WithFileName("Phantom Jaw.bak").GetFullPath(), project.GetFullPath());
    }
}

TEST_F(OrganizeImages, AFailedWriteKeepsTheUnsavedProjectOpen)
{
    Open(project);
    // Sets the unsaved state that must still be there after the failed write.
    Doc().SetModifiedFlag();
    std::optional<FileSizeLimit> fullDisk;
    ExpectFirstImageRemoved();
    dialogs.Expect("Backup Project ?", [&](QDialog& dialog) {
        // The limit starts only here, after the project was read and the images were chosen, so
        // what fails is the write that follows the answer.
        fullDisk.emplace(10);
        Click(dialog, "No");
    });
    Menu("File > Organize Images...");
    // Lifted before the checks. The optional lets the limit begin inside the answer and end here.
    fullDisk.reset();
    EXPECT_THAT(TakeMessages(),
                Contains(testing::StartsWith("Error saving the project file !\nFile too large: ")));
    // The removal was confirmed in the dialog but never reached the disc, so the open project
    // keeps all its images.
    EXPECT_EQ(CountImages(), 50);
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(OrganizeImages, AnImageCopiedInForAProjectThatIsNotWrittenGoes)
{
    const std::string copy = TempPath("more/copy.img");
    ASSERT_TRUE(CreateFolders(TempPath("more")));
    ASSERT_TRUE(MPathName(copy).CopyFileFrom(project.WithFileName("Phantom Jaw.002")));
    // Compared before and after as a set, because a directory is listed in no fixed order.
    const auto folderNames = [this] {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(project.GetDirectory(false)))
            names.insert(entry.path().filename().string());
        return names;
    };
    Open(project);
    const std::set<std::string> before = folderNames();
    std::optional<FileSizeLimit> fullDisk;
    dialogs.Expect("Organize Images", [&](QDialog& dialog) {
        auto& list = Find<MCtrlList>(dialog);
        ASSERT_TRUE(Find<MCtrlDirTree>(dialog).SelectPath(MPathName::Directory(TempPath("more"))));
        Sandbox::Current().answers = {Answer::Yes};
        // Column 9 holds the path and column 1 the check box. The copy has the position of the
        // third image, so checking it asks whether to replace that one, which the queued Yes
        // allows.
        ClickCell(list, static_cast<int>(ColumnTexts(list, 9).indexOf(QString::fromStdString(copy))), 1);
        // Drops the question of the click, so that the messages read at the end are those of the
        // failed write.
        TakeMessages();
        Click(dialog, "Apply");
    });
    dialogs.Expect("Backup Project ?", [&](QDialog& dialog) {
        // The copy is in the folder by now, and the project that would name it cannot be written.
        EXPECT_THAT(folderNames(), Contains(StartsWith("Image")));
        fullDisk.emplace(10);
        Click(dialog, "No");
    });
    Menu("File > Organize Images...");
    fullDisk.reset();
    EXPECT_THAT(TakeMessages(), Contains(StartsWith("Error saving the project file !")));
    // Equal sets mean that the image copied in is gone again and the failed write left no file
    // behind.
    EXPECT_EQ(folderNames(), before);
    // The names count from 000, so the third image has index 2 and was not replaced.
    EXPECT_EQ(Doc().GetProject().GetImageFiles().IndexOf("Phantom Jaw.002"), 2);
}

// The first project opens because no other is open. The second is written to disc too, but brings
// a message and leaves the first one active.
TEST_F(OrganizeImages, ANewProjectOpensUnlessAnotherIsOpen)
{
    MakeProjectOfAllImages("First.vpj");
    EXPECT_EQ(CountImages(), 50);
    EXPECT_EQ(Doc().GetProject().GetScanGeometry()->pixelSize, 2);

    MakeProjectOfAllImages("Second.vpj");
    EXPECT_THAT(TakeMessages(), SizeIs(1));
    EXPECT_TRUE(MPathName(TempPath("Second.vpj")).Exists());
    // Comes before the name is read, to make sure that `Doc()` is still the active document.
    ASSERT_EQ(CPeloryNTDoc::GetActive(), &Doc());
    EXPECT_EQ(Doc().GetPathName().GetName(), "First");
}

TEST_F(OrganizeImages, TheFolderTreeOpensAtTheLeftWithTheProjectsFolderInSight)
{
    Open(project);
    dialogs.Expect("Organize Images", [](QDialog& dialog) {
        Settle();
        SaveScreenshot(dialog, "import/organize-images");
        auto& tree = Find<MCtrlDirTree>(dialog);
        // At its minimum the scroll bar shows the left edge of the tree, however deep the current
        // folder is nested.
        EXPECT_EQ(tree.horizontalScrollBar()->value(), tree.horizontalScrollBar()->minimum());
        const QRect current = tree.visualItemRect(tree.currentItem());
        EXPECT_TRUE(tree.viewport()->rect().contains(current.topLeft()));
        // The whole row must fit, not just its top: with a viewport of 300 and rows of 20, the top
        // has to lie above 280.
        EXPECT_LT(current.top(), tree.viewport()->height() - current.height());
        Click(dialog, "Cancel");
    });
    Menu("File > Organize Images...");
}

TEST_F(OrganizeImages, AFolderThatAppearsIsShownWhenItsParentIsOpenedAgain)
{
    Open(project);
    dialogs.Expect("Organize Images", [this](QDialog& dialog) {
        // The patient is shown as a person writes the name, not as the file stores it.
        EXPECT_EQ(ColumnTexts(Find<MCtrlList>(dialog), 8).value(0), "Phantom, Jaw");

        auto& tree = Find<MCtrlDirTree>(dialog);
        QTreeWidgetItem& parent = *tree.currentItem()->parent();
        // The first `parent_path` gives the project's folder and the second the folder around it,
        // so the new folder becomes a sibling of the project's, below `parent` in the tree.
        const std::filesystem::path beside =
            std::filesystem::path(project.GetFullPath()).parent_path().parent_path() / "Converted Series";
        ASSERT_TRUE(CreateFolders(beside.string()));
        // The parent is clicked, and closed and opened again with the arrow keys.
        Settle();
        tree.scrollToItem(&parent);
        const QRect row = tree.visualItemRect(&parent);
        // Clicks one row height in from the left edge, since the centre of a wide row could lie
        // outside the viewport.
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, {row.left() + row.height(), row.center().y()});
        ASSERT_EQ(tree.currentItem(), &parent);
        // In a Qt tree the left key closes an open item and the right key opens it again, which is
        // when the new folder must be found.
        for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right})
            QTest::keyClick(&tree, key);
        EXPECT_TRUE(parent.isExpanded());
        QStringList names;
        for (int i = 0; i < parent.childCount(); ++i)
            names << parent.child(i)->text(0);
        EXPECT_TRUE(names.contains("Converted Series")) << names.join(", ").toStdString();
        Click(dialog, "Cancel");
    });
    Menu("File > Organize Images...");
}

TEST_F(OrganizeImages, AnImageOfTheScanTakesThePlaceOfItsPositionAndOthersAreRefused)
{
    // Beside a copy of the third image, an image of another scan.
    const std::string copy = TempPath("more/copy.img");
    const std::string other = TempPath("more/other.img");
    ASSERT_TRUE(CreateFolders(TempPath("more")));
    ASSERT_TRUE(MPathName(copy).CopyFileFrom(project.WithFileName("Phantom Jaw.002")));
    // The first file of a different scan serves as the image that does not fit.
    ASSERT_TRUE(MPathName(other).CopyFileFrom(TestScan().WriteImageFiles(TempPath("small"))[0]));
    Open(project);
    const auto rowOf = [](const MCtrlList& list, const std::string& file) {
        return static_cast<int>(ColumnTexts(list, 9).indexOf(QString::fromStdString(file)));
    };
    dialogs.Expect("Organize Images", [&](QDialog& dialog) {
        auto& list = Find<MCtrlList>(dialog);
        ASSERT_TRUE(Find<MCtrlDirTree>(dialog).SelectPath(MPathName::Directory(TempPath("more"))));
        // The filter for compatible files is on at first and hides the foreign image, so its row
        // is -1. The click below turns it off, and only then can the row be selected.
        EXPECT_EQ(rowOf(list, other), -1);
        Click(dialog, "Only compatible image files");
        list.SelectRow(rowOf(list, other));
        Click(dialog, "Add");
        EXPECT_THAT(TakeMessages(),
                    ElementsAre("The image file other.img cannot be added to the project.\nIt is "
                                "not compatible with the images already in the project."));
        // A refused image changes nothing, so there is nothing to apply yet.
        EXPECT_FALSE(Find<QPushButton>(dialog, "Apply").isEnabled());

        Sandbox::Current().answers = {Answer::Yes};
        ClickCell(list, rowOf(list, copy), 1);
        EXPECT_THAT(TakeMessages(), ElementsAre(StartsWith("This change will remove all the existing")));
        // The copy lies at the position of "Phantom Jaw.002", and a position holds one image, so
        // checking the one unchecks the other.
        EXPECT_TRUE(list.GetCell(rowOf(list, copy), 1)->checked);
        EXPECT_FALSE(list.GetCell(rowOf(list, "Phantom Jaw.002"), 1)->checked);

        // A thumbnail toggles its image.
        auto& thumbnails = Find<MThumbnailGrid>(dialog);
        // The point (5, 5) lies on the first thumbnail. The first click unchecks its image and the
        // second checks it again, which leaves the selection as it was.
        for (int click = 0; click < 2; ++click) {
            QTest::mouseClick(thumbnails.viewport(), Qt::LeftButton, {}, {5, 5});
            EXPECT_EQ(list.GetCell(rowOf(list, "Phantom Jaw.000"), 1)->checked, click == 1);
        }
        Settle();
        SaveScreenshot(dialog, "import/organize-images-outside");

        // The rows left have the numbers of their files.
        Click(dialog, "Show project image files");
        // Left are the rows outside the project: "Phantom Jaw.002", the third file, and the
        // foreign image. With 50 images of the phantom and two files beside them, the last number
        // is 52.
        EXPECT_THAT(ColumnTexts(list, 0), UnorderedElementsAre("3", "52"));
        Click(dialog, "Apply");
    });
    dialogs.Expect("Backup Project ?", "No");
    Menu("File > Organize Images...");
    // One image went and one came, so the count stays the same.
    EXPECT_EQ(CountImages(), 50);
    EXPECT_THAT(Doc().GetProject().GetImageFiles(), Not(Contains("Phantom Jaw.002")));
    // The copy has the same bytes as the image it replaces, so this check proves the replacement
    // only together with the missing name above.
    EXPECT_EQ(ReadBytes(Doc().GetProject().GetImagePath(2)), ReadBytes(MPathName(copy)));
    EXPECT_EQ(Doc().GetProject().GetImageFiles()[0], "Phantom Jaw.000");
}

} // namespace
