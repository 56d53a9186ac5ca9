#include "controls/MCtrlDirTree.h"
#include "controls/MCtrlList.h"
#include "import/support/ImportedPhantom.h"
#include "shell/support/Workstation.h"

#include <QScrollBar>

using namespace testing;

namespace {

class OrganizeImages : public Workstation {
protected:
    void ExpectFirstImageRemoved()
    {
        dialogs.Expect("Organize Images", [](QDialog& dialog) {
            Find<MCtrlList>(dialog).SelectRow(0);
            Sandbox::Current().answers = {Answer::No, Answer::Yes};
            Click(dialog, "Remove");
            EXPECT_TRUE(Find<MCtrlList>(dialog).GetCell(0, 1)->checked);
            Click(dialog, "Remove");
            EXPECT_THAT(TakeMessages(), SizeIs(2));
            Click(dialog, "Apply");
        });
    }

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
    Open(project.WithFileName("Backup of Phantom Jaw.vpj"));
    EXPECT_EQ(CountImages(), 50);
}

TEST_F(OrganizeImages, AFailedWriteKeepsTheUnsavedProjectOpen)
{
    Open(project);
    Doc().SetModifiedFlag();
    std::optional<FileSizeLimit> fullDisk;
    ExpectFirstImageRemoved();
    dialogs.Expect("Backup Project ?", [&](QDialog& dialog) {
        fullDisk.emplace(10);
        Click(dialog, "No");
    });
    Menu("File > Organize Images...");
    fullDisk.reset();
    EXPECT_THAT(TakeMessages(), Contains("Error saving the project file !"));
    EXPECT_EQ(CountImages(), 50);
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(OrganizeImages, ANewProjectOpensUnlessAnotherIsOpen)
{
    MakeProjectOfAllImages("First.vpj");
    EXPECT_EQ(CountImages(), 50);
    EXPECT_EQ(Doc().GetProject().GetScanGeometry()->pixelSize, 2);

    MakeProjectOfAllImages("Second.vpj");
    EXPECT_THAT(TakeMessages(), SizeIs(1));
    EXPECT_TRUE(MPathName(TempPath("Second.vpj")).Exists());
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
        EXPECT_EQ(tree.horizontalScrollBar()->value(), tree.horizontalScrollBar()->minimum());
        const QRect current = tree.visualItemRect(tree.currentItem());
        EXPECT_TRUE(tree.viewport()->rect().contains(current.topLeft()));
        EXPECT_LT(current.top(), tree.viewport()->height() - current.height());
        Click(dialog, "Cancel");
    });
    Menu("File > Organize Images...");
}

} // namespace
