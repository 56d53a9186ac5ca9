#include "controls/MCtrlDirTree.h"
#include "core/system/Directories.h"
#include "imaging/files/MImageFile.h"
#include "imaging/pixels/MCompressedImage.h"
#include "import/readers/RawLayout.h"
#include "phantom/PhantomScan.h"
#include "platform/FileSystem.h"
#include "shell/support/Workstation.h"

using namespace testing;

namespace {

class ImportImages : public Workstation {
protected:
    ImportImages() { SetStartupDirectory(TempPath()); }
    ~ImportImages() override { SetStartupDirectory(); }

    static void SelectAllIn(QDialog& dialog, const std::string& folder)
    {
        ASSERT_TRUE(Find<MCtrlDirTree>(dialog).SelectPath(MPathName::Directory(TempPath(folder))));
        Find<QListWidget>(dialog, "Source Files").selectAll();
    }
};

TEST_F(ImportImages, ADicomSeriesBecomesAProjectThatOpens)
{
    ASSERT_TRUE(WriteDicomSeries(PhantomScan(PhantomOptions::Coarse(8)), TempPath("series")));
    dialogs.Expect("Import Images", [](QDialog& dialog) {
        SelectAllIn(dialog, "series");
        Click(dialog, "Add Auto");
        auto& sets = Find<QTreeWidget>(dialog, "Target Project");
        ASSERT_THAT(ColumnTexts(sets, 0), ElementsAre("Phantom^Jaw"));
        sets.topLevelItem(0)->setText(0, "../Smith");
        sets.setCurrentItem(sets.topLevelItem(0)->child(0));
        Click(dialog, "Remove");
        Sandbox::Current().answers = {Answer::No};
        Click(dialog, "Close");
        EXPECT_THAT(TakeMessages(), ElementsAre(StartsWith("There are still some items")));
        Click(dialog, "Convert");
        Click(dialog, "Close");
    });
    Menu("File > Import Images...");

    Open(MPathName(TempPath("Smith.pat/Smith.vpj")));
    EXPECT_EQ(Doc().GetProject().GetImageFiles().GetCount(), 49);
    EXPECT_FLOAT_EQ(Doc().GetProject().GetScanGeometry()->pixelSize, 2);
}

TEST_F(ImportImages, RawFilesAreStackedByTheirNumbers)
{
    ASSERT_TRUE(CreateFolders(TempPath("raw")));
    WriteBytes(TempPath("raw/img10"), Bytes{7, 0, 2, 0, 3});
    WriteBytes(TempPath("raw/img9"), Bytes{7, 0, 4, 0, 5});
    dialogs.Expect("Import Images", [](QDialog& dialog) {
        SelectAllIn(dialog, "raw");
        Click(dialog, "Add Manual");
        Click(dialog, "Convert");
        Click(dialog, "Close");
    });
    dialogs.Expect("Manual Conversion Options", [](QDialog& dialog) {
        Click(dialog, "OK");
        EXPECT_THAT(TakeMessages(), ElementsAre(StartsWith("The calculated file size")));
        Type(Find<QLineEdit>(dialog, "Size"), "1");
        Type(Find<QLineEdit>(dialog, "Height"), "2");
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
    EXPECT_EQ(LoadRawTemplate("Default").GetSettings().headerSize, 1);
}

} // namespace
