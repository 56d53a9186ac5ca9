/*
 * Checks the dump functions for removable media: a tape is copied file by file from the import
 * dialog, while a disc is refused there and has its block range asked for through the dump
 * service. An emulated bus holds one tape unit and one disc. The handler first provokes each
 * refusal and then queues the parameter dialog just before the click that opens it. The dumped
 * files are compared once the import dialog has closed.
 */
#include "core/system/Directories.h"
#include "import/media/dump/MDumpDialogs.h"
#include "import/support/HandLaidDisc.h"
#include "import/support/PartitionedTape.h"
#include "workflows/media/MediaWorkstation.h"

#include <QListWidget>

using namespace testing;

namespace {

class MediaDump : public MediaWorkstation {
protected:
    /// Shows the volumes of the SCSI adapter in the file list.
    static QListWidget& ShowVolumes(QDialog& dialog)
    {
        auto& media = Find<QTreeWidget>(dialog, "SCSI Media");
        media.topLevelItem(0)->setExpanded(true);
        ClickCell(media, 0, 0);
        return Find<QListWidget>(dialog, "Source Files");
    }

    static void SelectOnly(QListWidget& list, const QString& label)
    {
        // Selecting an item may add to the present selection, so that is cleared first. Exactly
        // one match is required, as two volumes with one label could not be told apart.
        list.clearSelection();
        const QList<QListWidgetItem*> found = list.findItems(label, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << label.toStdString();
        found.front()->setSelected(true);
    }
};

TEST_F(MediaDump, OnlyATapeIsDumpedAndItsFilesAreCopiedAsTheyAre)
{
    // The bus takes over the unit and hands back a reference, which is cast to the type created
    // here to reach its partitions.
    auto& unit = static_cast<MPartitionedTape&>(
        bus.AddUnit({.host = 0, .target = 1},
                    std::make_unique<MPartitionedTape>(2, MEmulatedIdentity{.vendor = "ACME"})));
    MEmulatedTape& tape = unit.GetPartition(0);
    // Three tape files: one record of 100 bytes, two records of 9000 and 30 bytes, and one record
    // of 5 bytes.
    tape.AddFile({Pattern(100, 1)}).AddFile({Pattern(9000, 2), Pattern(30, 3)}).AddFile({Pattern(5, 4)});
    bus.AddDisc({.host = 0, .target = 2}, ScsiUnitKind::Optical, Pattern(4096, 5), 512, {.vendor = "DISC"});

    dialogs.Expect("Import Images", [this](QDialog& dialog) {
        QListWidget& volumes = ShowVolumes(dialog);
        // With no volume selected there is nothing to dump.
        EXPECT_FALSE(Find<QPushButton>(dialog, "Dump").isEnabled());
        SelectOnly(volumes, "DISC : Unknown medium");
        Click(dialog, "Dump");
        volumes.selectAll();
        Click(dialog, "Dump");
        EXPECT_THAT(TakeMessages(), ElementsAre("Sorry, only tape devices can be dumped.",
                                                "Please select only one volume at a time."));

        // Queued only after the two refusals, so no handler was waiting for a parameter dialog
        // during them.
        dialogs.Expect("Tape Dump Parameters", [](QDialog& parameters) {
            EXPECT_EQ(Shown(parameters, "Name"), "ACME");
            // The two rows match the two partitions of the unit.
            EXPECT_EQ(Find<QListWidget>(parameters).count(), 2);
            Type(parameters, "Name", "");
            // An unusable value leaves the dialog open, so one handler can try an empty name, then
            // a range from 2 to 1, and finally a valid one.
            Click(parameters, "OK");
            Type(parameters, "Name", "Copy");
            Type(parameters, "From", "2");
            Type(parameters, "To", "1");
            Click(parameters, "OK");
            EXPECT_THAT(TakeMessages(), ElementsAre("Please enter a valid filename.",
                                                    "Please enter a ending file number greater than 2."));
            Type(parameters, "To", "3");
            Click(parameters, "OK");
        });
        SelectOnly(volumes, "ACME : Unknown medium");
        Click(dialog, "Dump");

        // Discs are dumped by block ranges; the dialog asks for them.
        dialogs.Expect("MOD Dump Parameters", [](QDialog& parameters) {
            EXPECT_EQ(Shown(parameters, "Starting sector"), "0");
            Type(parameters, "Ending sector", "17");
            Click(parameters, "OK");
        });
        MDiscDumpParams range;
        // The import dialog refuses discs, so the service is called directly. It returns true
        // after OK and fills in the range.
        ASSERT_TRUE(MServiceSlot<MDumpDialogs>::Get()->AskDiscDump(MPathName::Directory(TempPath()), range));
        EXPECT_EQ(range.lastBlock, 17);
        Click(dialog, "Close");
    });
    Menu("File > Import Images...");

    // File numbers start at 1 and the range was 2 to 3, so the first tape file must not be
    // written.
    EXPECT_FALSE(MPathName(TempPath("Copy-0001.dmp")).Exists());
    Bytes second = Pattern(9000, 2);
    const Bytes third = Pattern(30, 3);
    second.insert(second.end(), third.begin(), third.end());
    // The records of one tape file are joined without anything between them, which makes 9030
    // bytes here.
    EXPECT_EQ(ReadBytes(MPathName(TempPath("Copy-0002.dmp"))), second);
    EXPECT_EQ(ReadBytes(MPathName(TempPath("Copy-0003.dmp"))), Pattern(5, 4));
    EXPECT_THAT(TakeMessages(), IsEmpty());
}

} // namespace
