/*
 * Takes a generated DICOM disc image through the whole import and compares the converted slices
 * with the files that the disc was made from. The image is attached to the emulated bus as an
 * optical disc, the import dialog turns one of its two series into a project, and that project is
 * then found on disk, compared pixel by pixel and opened.
 */
#include "controls/support/Widgets.h"
#include "core/system/Directories.h"
#include "import/scsi/ScsiAccess.h"
#include "import/scsi/ScsiSettings.h"
#include "import/support/EmulatedScsiBus.h"
#include "import/support/ImagePixels.h"
#include "workflows/media/MediaWorkstation.h"

#include <QCheckBox>
#include <QListWidget>

#include <filesystem>

using namespace testing;

namespace {

using Pixels = std::vector<uint16_t>;

class DiscMedia : public MediaWorkstation {};

TEST_F(DiscMedia, ADicomDiscBecomesTheProjectThatItsFolderGives)
{
    const ToolResult made =
        RunPython("tests/import/make_dicom_disc.py", {TempPath("stage"), TempPath("disc.img")});
    ASSERT_EQ(made.status, 0) << made.output;
    bus.AddDisc({.host = 1, .target = 2}, ScsiUnitKind::Optical, ReadBytes(TempPath("disc.img")), 512,
                {.vendor = "OPTIC"});
    // The disc has to be on the bus before the device names are read.
    ReadScsiNames();

    dialogs.Expect("Import Images", [](QDialog& dialog) {
        auto& media = Find<QTreeWidget>(dialog, "SCSI Media");
        QTreeWidgetItem& adapter = *media.topLevelItem(0);
        adapter.setExpanded(true);
        // Stops here if the adapter lists nothing, because child(0) would then be null.
        ASSERT_EQ(adapter.childCount(), 1);
        QTreeWidgetItem& volume = *adapter.child(0);
        EXPECT_EQ(volume.text(0), "OPTIC: DICOM");
        volume.setExpanded(true);
        EXPECT_EQ(volume.childCount(), 2);

        // Both series of the disc are listed; the first becomes one image set.
        media.setCurrentItem(&volume);
        // Setting the current item does not emit itemClicked in Qt, so the click is signalled by
        // hand.
        emit media.itemClicked(&volume, 0);
        auto& files = Find<QListWidget>(dialog, "Source Files");
        ASSERT_EQ(files.count(), 2);
        EXPECT_EQ(files.item(0)->text(), "Disc^Patient Study 1, Series 1");
        // Only the first series is selected, so the project must end up with its three images and
        // none from the second series.
        files.item(0)->setSelected(true);
        Click(dialog, "Add Auto");
        auto& sets = Find<QTreeWidget>(dialog, "Target Project");
        ASSERT_EQ(sets.topLevelItemCount(), 1);
        EXPECT_EQ(sets.topLevelItem(0)->childCount(), 3);
        // Grey values are compared exactly, so nothing is packed away.
        Find<QCheckBox>(dialog, "&Compression").setChecked(false);
        SaveScreenshot(dialog, "import-dicom-disc");
        Click(dialog, "Convert");
        Click(dialog, "Close");
    });
    Menu("File > Import Images...");

    std::vector<std::filesystem::path> projects;
    // The project folder is searched for rather than assumed. Exactly one project may exist, and
    // its stem also names the images beside it.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TempPath()))
        if (entry.path().extension() == ".vpj")
            projects.push_back(entry.path());
    ASSERT_EQ(projects.size(), 1U);
    const std::filesystem::path folder = projects.front().parent_path();
    const std::string stem = projects.front().stem().string();
    for (int slice = 0; slice < 3; ++slice) {
        // Slice 0 is the project's stem with the extension .000 and must equal IMG0000 of the
        // first series, and so on up to .002.
        const std::filesystem::path image = folder / Sprintf("%s.%03d", stem.c_str(), slice);
        EXPECT_EQ(ConvertedPixels(MPathName(image.string())),
                  FolderPixels(TempPath(Sprintf("stage/DICOM/SER0/IMG%04d", slice))))
            << image;
    }
    Open(MPathName(projects.front().string()));
    EXPECT_EQ(Doc().GetProject().GetImageFiles().GetCount(), 3);
}

} // namespace
