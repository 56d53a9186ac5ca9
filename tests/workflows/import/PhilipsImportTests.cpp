/*
 * Runs the import dialog on two Philips files and checks which pixels come out, depending on how
 * the options dialog is answered. The fixture writes the files, ImportBoth queues the dialog
 * answers and opens the menu, and Pixels reads the converted images back. Each file's own number,
 * 1 or 2, is also one of its pixel values, so a result shows both the source file and the header
 * that was used.
 */
#include "controls/MCtrlDirTree.h"
#include "core/system/Directories.h"
#include "imaging/files/MImageFile.h"
#include "imaging/pixels/MCompressedImage.h"
#include "import/support/ScannerFiles.h"
#include "platform/FileSystem.h"
#include "shell/support/Workstation.h"

#include <QRadioButton>

using namespace testing;

namespace {

class PhilipsImport : public Workstation {
protected:
    PhilipsImport()
    {
        SetDataDirectory(TempPath());
        // Two files that hold one image behind a disk header and another behind a tape header.
        EXPECT_TRUE(CreateFolders(TempPath("philips")));
        for (const uint16_t first : {uint16_t{1}, uint16_t{2}}) {
            const StoredImage disk{2, 2, {first, 10, 20, 30}};
            MOrderedLayout file(true);
            file.bytes = MakePhilipsFile(disk, false);
            file.Shorts(8192, {100, 110, 120, first});
            WriteBytes(TempPath(Sprintf("philips/%d", first)), file.bytes);
        }
    }

    // The handlers are queued before the menu is chosen, because the options question comes up
    // while the import dialog is still being driven. Without answerSecond just one options dialog
    // is expected.
    void ImportBoth(const std::function<void(QDialog&)>& answerFirst,
                    const std::function<void(QDialog&)>& answerSecond = {})
    {
        dialogs.Expect("Import Images", [](QDialog& dialog) {
            ASSERT_TRUE(Find<MCtrlDirTree>(dialog).SelectPath(MPathName::Directory(TempPath("philips"))));
            Find<QListWidget>(dialog, "Source Files").selectAll();
            Click(dialog, "Add Auto");
            Click(dialog, "Convert");
            Click(dialog, "Close");
        });
        dialogs.Expect("Philips Conversion Options", answerFirst);
        if (answerSecond)
            dialogs.Expect("Philips Conversion Options", answerSecond);
        Menu("File > Import Images...");
    }

    // A file that fails to load or decompress gives an empty list, which fails the caller's
    // four-element match.
    static std::vector<uint16_t> Pixels(const std::string& file)
    {
        MCompressedImage image;
        if (!MImageFile().Load(TempPath(file), image) || (image.IsCompressed() && !image.Decompress()))
            return {};
        return image.Detach();
    }
};

TEST_F(PhilipsImport, OneAnswerServesEveryPhilipsFile)
{
    ImportBoth([](QDialog& dialog) {
        EXPECT_TRUE(Find<QRadioButton>(dialog, "Disk").isChecked());
        Click(dialog, "OK");
    });
    EXPECT_THAT(Pixels("Doe Jane.pat/Doe Jane.000"), ElementsAre(1001, 1010, 1020, 1030));
    EXPECT_THAT(Pixels("Doe Jane.pat/Doe Jane.001"), ElementsAre(1002, 1010, 1020, 1030));
}

TEST_F(PhilipsImport, CancelLeavesOutTheFileAndAsksAgain)
{
    ImportBoth([](QDialog& dialog) { Click(dialog, "Cancel"); },
               [](QDialog& dialog) {
                   Click(dialog, "Tape");
                   Click(dialog, "OK");
               });
    // The cancelled file uses up no number, so the second file becomes 000. Its last value is its
    // own 2 plus the 1000 that the import adds.
    EXPECT_THAT(Pixels("Doe Jane.pat/Doe Jane.000"), ElementsAre(1100, 1110, 1120, 1002));
    EXPECT_FALSE(MPathName(TempPath("Doe Jane.pat/Doe Jane.001")).Exists());
}

} // namespace
