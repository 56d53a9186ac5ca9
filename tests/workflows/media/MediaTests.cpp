/*
 * Exercises the SCSI side of the import with emulated devices: the settings that decide which
 * devices may be used, the volumes that the adapter lists, and the way from a disc to finished
 * projects. Each test fills the bus, calls ReadScsiNames so that the program knows the devices,
 * and then drives a dialog from the menu. Results are checked in the saved settings, in the list
 * of device names or in the converted files.
 */
#include "controls/support/Widgets.h"
#include "core/system/Directories.h"
#include "imaging/files/MImageFile.h"
#include "imaging/pixels/MCompressedImage.h"
#include "import/scsi/ScsiAccess.h"
#include "import/scsi/ScsiSettings.h"
#include "import/support/EmulatedScsiBus.h"
#include "import/support/TinyMedium.h"
#include "platform/Folders.h"
#include "platform/MProfileFile.h"
#include "workflows/media/MediaWorkstation.h"

#include <QListWidget>

using namespace testing;

namespace {

class Media : public MediaWorkstation {};

TEST_F(Media, ScsiSettingsKeepTheUsersTicks)
{
    // The two hosts appear as sg0 and sg1.
    bus.AddTape({.host = 0});
    bus.AddTape({.host = 1});
    // Both files must be in place before the names are read. For sg0 the default No meets the
    // user's yes, for sg1 the user's Yes meets a disabling entry, and "gone" names a device that
    // is not on the bus.
    Install("kvtscsi.ini", "[SCSI-Access]\nsg0=No\n[SCSI-Enable]\nsg1=No\n");
    Install("userscsi.ini", "[SCSI-Access]\nsg0=yes\nsg1=Yes\ngone=Yes\n");
    ReadScsiNames();

    dialogs.Expect("Advanced SCSI Settings", [](QDialog& dialog) {
        auto& list = Find<QListWidget>(dialog);
        ASSERT_EQ(list.count(), 2);
        EXPECT_FALSE(list.isEnabled());
        // The user's file wins over the defaults, and disabling wins over both.
        EXPECT_EQ(list.item(0)->checkState(), Qt::Checked);
        EXPECT_EQ(list.item(1)->checkState(), Qt::Unchecked);
        EXPECT_FALSE(list.item(1)->flags() & Qt::ItemIsEnabled);

        Click(dialog, "Let me specify which SCSI devices to access.");
        EXPECT_THAT(TakeMessages(), ElementsAre(StartsWith("Changes to the device list")));
        EXPECT_TRUE(list.isEnabled());
        // No row is current yet, so there is no device to test.
        EXPECT_FALSE(Find<QPushButton>(dialog, "Test").isEnabled());
        list.setCurrentRow(0);
        list.item(0)->setCheckState(Qt::Unchecked);
        // The warning before the test asks a question while the click is still running, so its
        // answer has to be waiting.
        Sandbox::Current().answers = {Answer::Yes};
        Click(dialog, "Test");
        EXPECT_THAT(TakeMessages(), ElementsAre(StartsWith("This operation can"),
                                                "The device 'sg0' can be used to access a scsi device."));
        // A successful test ticks the device by itself, although it was unticked just before. It
        // is unticked again below so that a No gets saved.
        EXPECT_EQ(list.item(0)->checkState(), Qt::Checked);
        SaveScreenshot(dialog, "scsi-settings");
        list.item(0)->setCheckState(Qt::Unchecked);
        Click(dialog, "OK");
    });
    Menu("Options > Advanced SCSI...");

    const MProfileFile user(ProgramFilePath("userscsi.ini", FileAccess::Read));
    // The match is exact, so the entry for the absent device must have been dropped. The disabled
    // sg1 is saved as No although the user's file had Yes.
    EXPECT_THAT(user.GetEntries("SCSI-Access"), ElementsAre(Pair("sg0", "No"), Pair("sg1", "No")));
    ASSERT_EQ(theScsiDeviceNames.size(), 2U);
    // The new choice also applies to the names in memory, without reading the devices again.
    EXPECT_FALSE(theScsiDeviceNames[0].HasAccess());
}

TEST_F(Media, TheScsiAdapterShowsOneVolumePerTapeAndDisc)
{
    bus.AddTape({.host = 2, .target = 1}, {.vendor = "TAPEX"});
    bus.AddDisc({.host = 2, .target = 3}, ScsiUnitKind::Optical, Bytes(8192), 512, {.vendor = "OPTIC"})
        .SetMediumPresent(false);
    // The CD-ROM is there to be left out: three units are on the bus and the adapter shows two
    // volumes.
    bus.AddDisc({.host = 2, .target = 4}, ScsiUnitKind::CdRom, Bytes(8192), 2048);
    ReadScsiNames();

    dialogs.Expect("Import Images", [](QDialog& dialog) {
        auto& media = Find<QTreeWidget>(dialog, "SCSI Media");
        ASSERT_THAT(ColumnTexts(media, 0), ElementsAre("SCSI Adapter"));
        QTreeWidgetItem& adapter = *media.topLevelItem(0);
        adapter.setExpanded(true);
        ASSERT_EQ(adapter.childCount(), 2);
        EXPECT_EQ(adapter.child(0)->text(0), "TAPEX : Unknown medium");
        EXPECT_EQ(adapter.child(1)->text(0), "OPTIC : No medium present");

        // A medium entry offers nothing to convert, and cannot be read as raw images.
        media.setCurrentItem(&adapter);
        auto& files = Find<QListWidget>(dialog, "Source Files");
        ASSERT_EQ(files.count(), 2);
        // This is the optical drive without a medium. It stays selected for both attempts: the
        // manual one is refused with a message, the automatic one just creates no image set.
        files.item(1)->setSelected(true);
        Click(dialog, "Add Manual");
        EXPECT_THAT(TakeMessages(), ElementsAre("You cannot add unformatted SCSI items !"));
        Click(dialog, "Add Auto");
        EXPECT_EQ(Find<QTreeWidget>(dialog, "Target Project").topLevelItemCount(), 0);
        SaveScreenshot(dialog, "import-scsi");
        Click(dialog, "Close");
    });
    Menu("File > Import Images...");
}

} // namespace

namespace {

TEST_F(Media, ImagesOnADiscBecomeOneProjectPerSet)
{
    // Registered before the dialog looks at the disc, which is then listed as "Tiny disc" and not
    // as an unknown medium.
    RegisterTinyMedium();
    bus.AddDisc({.host = 1, .target = 2}, ScsiUnitKind::WriteOnce,
                MakeTinyDisc(
                    {{.position = 1}, {.position = 2, .firstValue = 300}, {.position = 3, .patient = "Roe"}}),
                512, {.vendor = "TINY"});
    ReadScsiNames();

    dialogs.Expect("Import Images", [](QDialog& dialog) {
        auto& media = Find<QTreeWidget>(dialog, "SCSI Media");
        QTreeWidgetItem& adapter = *media.topLevelItem(0);
        adapter.setExpanded(true);
        ASSERT_EQ(adapter.childCount(), 1);
        QTreeWidgetItem& volume = *adapter.child(0);
        EXPECT_EQ(volume.text(0), "TINY : Tiny disc");
        volume.setExpanded(true);
        ASSERT_EQ(volume.childCount(), 1);
        media.setCurrentItem(volume.child(0));

        auto& files = Find<QListWidget>(dialog, "Source Files");
        // Three images and one entry that is not an image.
        ASSERT_EQ(files.count(), 4);
        files.selectAll();
        Click(dialog, "Add Auto");
        auto& sets = Find<QTreeWidget>(dialog, "Target Project");
        // The first two images share a patient and form one set, while the third belongs to "Roe"
        // and forms its own. Both sets carry the same name, so the number of images tells them
        // apart.
        ASSERT_THAT(ColumnTexts(sets, 0), ElementsAre("STUDY", "STUDY"));
        EXPECT_EQ(sets.topLevelItem(0)->childCount(), 2);
        // The list shows the sets' images now; what was no image has gone.
        EXPECT_EQ(files.count(), 3);
        Click(dialog, "Minimal");
        Click(dialog, "Convert");
        SaveScreenshot(dialog, "import-disc");
        Click(dialog, "Close");
    });
    Menu("File > Import Images...");

    MImageFile file;
    MCompressedImage image;
    // Number 001 is the second image of the first set, the one whose values start at 300. Its
    // pixels are stored compressed and must be unpacked before they are detached.
    ASSERT_TRUE(file.Load(TempPath("STUDY.pat/STUDY.001"), image) && image.Decompress());
    EXPECT_THAT(image.Detach(), ElementsAre(300, 310, 320, 330, 340, 350));
    EXPECT_EQ(file.GetInfo().patientName, "Doe^John");
    // The name STUDY is taken by the first set, so the second project's folder gets a number while
    // its file keeps the plain name.
    Open(MPathName(TempPath("STUDY 01.pat/STUDY.vpj")));
    EXPECT_EQ(Doc().GetProject().GetImageFiles().GetCount(), 1);
}

} // namespace
