/*
 * Dumps tapes and optical discs from an emulated SCSI bus into a temporary folder and compares the
 * files with the bytes laid on the medium. A test adds its units, sets the answers the parameter
 * dialogs will give, and only then calls Volume(), which scans the bus and hands back the first
 * volume found. What the dump tells or asks the user ends up in the sandbox, so the tests also
 * check which messages came and that no others did.
 */
#include "import/media/MMediumVolume.h"
#include "import/media/MScsiAdapterEntry.h"
#include "import/media/dump/MDumpDialogs.h"
#include "import/support/EmulatedScsiBus.h"
#include "import/support/HandLaidDisc.h"
#include "import/support/PartitionedTape.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

#include <iostream>

using namespace testing;

namespace {

/// Answers the parameter dialogs of a dump as the test says, and remembers what they were shown.
class MDumpAnswers final : public MDumpDialogs {
public:
    bool AskDiscDump(const MPathName& /*folder*/, MDiscDumpParams& params) override
    {
        params = disc;
        return true;
    }
    bool AskTapeDump(int partitionCount, MTapeDumpParams& params) override
    {
        shownPartitions = partitionCount;
        // The suggested name has to be kept before the assignment below replaces it with the
        // test's own parameters.
        shownName = params.baseName;
        params = tape;
        return true;
    }

    MDiscDumpParams disc;
    MTapeDumpParams tape{.baseName = "TAPE", .partitions = {0}};
    // Stays -1 if the dialog is never asked, which differs from the 0 shown for a tape that cannot
    // locate.
    int shownPartitions = -1;
    std::string shownName;
};

class MediumDump : public Test {
protected:
    MediumDump() { EXPECT_TRUE(Folder().CreateDirectories()); }
    ~MediumDump() override
    {
        if (HasFailure()) {
            for (const std::string& message : Sandbox::Current().messages)
                std::cerr << message << '\n';
        }
    }

    MMediumVolume& Volume()
    {
        // Each call scans the bus anew and destroys the previous tree, so a volume from an earlier
        // call is gone. A test that needs the same volume twice keeps the reference. At least one
        // unit that gives a volume must be on the bus, as child 0 is taken without counting.
        m_root = std::make_unique<MScsiAdapterEntry>();
        EXPECT_TRUE(m_root->Expand());
        return static_cast<MMediumVolume&>(m_root->GetChild(0));
    }

    static MPathName Folder() { return MPathName::Directory(TempPath("dumps")); }
    static Bytes Dumped(const std::string& name) { return ReadBytes(MPathName(TempPath("dumps/" + name))); }

    MEmulatedScsiBus bus;
    MDumpAnswers answers;
    // Points to answers and is declared after it, so it is destroyed first and does not outlive
    // what it points to.
    MServiceSlot<MDumpDialogs> slot{&answers};

private:
    std::unique_ptr<MScsiAdapterEntry> m_root;
};

TEST_F(MediumDump, TapeFilesAreCopiedRecordForRecordAndLongRecordsWhole)
{
    // File 2 holds a record longer than the dump's buffer.
    const std::vector<std::vector<Bytes>> files = {
        {Pattern(512, 1)}, {Pattern(8192, 2), Pattern(20000, 3), Pattern(7, 4)}, {Pattern(100, 5)}};
    MEmulatedTape& tape = bus.AddTape({.host = 0, .target = 1}, {.vendor = "ACME"});
    for (const auto& file : files)
        tape.AddFile(file);
    for (size_t i = 0; i < files.size(); ++i)
        WriteBytes(MPathName(TempPath(Sprintf("tape%zu", i))), Joined(files[i]));

    answers.tape.firstFile = 0;
    answers.tape.lastFile = 2;
    ASSERT_TRUE(Volume().Dump(Folder()));
    EXPECT_EQ(answers.shownName, "ACME");
    for (size_t i = 0; i < files.size(); ++i) {
        // Files count from 0 in the parameters but from 1 in the names: i = 1 is compared with
        // TAPE-0002.dmp, which must hold 8192 + 20000 + 7 = 28199 bytes.
        const ToolResult same = RunTool(
            "cmp", {TempPath(Sprintf("tape%zu", i)), TempPath(Sprintf("dumps/TAPE-%04zu.dmp", i + 1))});
        EXPECT_EQ(same.status, 0) << same.output;
    }
    EXPECT_THAT(TakeMessages(), IsEmpty());

    // From the second file on, alone.
    answers.tape.firstFile = 1;
    answers.tape.lastFile = 1;
    // The two dots and the slash each become a space, so the file stays inside the folder. Its
    // number is still the place on the tape, 2, although it is the only file dumped.
    answers.tape.baseName = "../Part";
    ASSERT_TRUE(Volume().Dump(Folder()));
    EXPECT_EQ(Dumped("   Part-0002.dmp"), Joined(files[1]));
}

TEST_F(MediumDump, ATapeDumpStopsAtTheEndOfTheTape)
{
    MEmulatedTape& tape = bus.AddTape({.host = 0, .target = 1});
    tape.AddFile({Pattern(300, 1)}).AddFile({Pattern(300, 2)});
    // Asks for six files, 0 to 5, where the tape has two. The blank met as number 3 counts as
    // read, hence three files in the last message, and running out of tape still makes the dump a
    // success.
    answers.tape.lastFile = 5;
    // Yes, skip the blank: there is nothing behind it.
    Sandbox::Current().answers = {Answer::Yes};
    ASSERT_TRUE(Volume().Dump(Folder()));
    EXPECT_THAT(TakeMessages(),
                ElementsAre(StartsWith("Found blank data on the tape while reading file number 3."),
                            StartsWith("Could not skip to file number 4."),
                            "Reached the end of the tape.\n3 files read."));
    EXPECT_EQ(Dumped("TAPE-0002.dmp"), Pattern(300, 2));
    EXPECT_FALSE(MPathName(TempPath("dumps/TAPE-0004.dmp")).Exists());
}

TEST_F(MediumDump, ATapeThatCannotReachTheFirstFileSaysSo)
{
    bus.AddTape({.host = 0, .target = 1}).AddFile({Pattern(10, 1)});
    answers.tape.firstFile = 4;
    answers.tape.lastFile = 4;
    // Unlike running out of tape on the way, not reaching even the first file is a failure.
    EXPECT_FALSE(Volume().Dump(Folder()));
    EXPECT_THAT(TakeMessages(),
                ElementsAre("Could not skip to file number 5.\nThe file does probably not exist !"));
}

TEST_F(MediumDump, DiscBlocksAreCopiedInChunksAndUnreadableOnesFilledWithW)
{
    const Bytes image = Pattern(65 * 1024, 9);
    bus.AddDisc({.host = 0, .target = 2}, ScsiUnitKind::Optical, image, 1024, {.vendor = "DISC"});
    MMediumVolume& volume = Volume();
    volume.GetDevice()->SetLogicalBlockSize(1024);
    answers.disc = {.firstBlock = 0, .lastBlock = 64};
    ASSERT_TRUE(volume.Dump(Folder()));
    const std::string name = volume.GetLabel() + ".dmp";
    // The colon in the volume's label has become a space, as it has in each file name below.
    EXPECT_EQ(Dumped("DISC   Unknown medium.dmp"), image) << name;

    // Blocks 63 and 64 are there, 65 and 66 are not.
    answers.disc = {.firstBlock = 63, .lastBlock = 66};
    ASSERT_TRUE(volume.Dump(Folder()));
    Bytes expected(image.end() - 2 * 1024, image.end());
    // Blocks 63 and 64 are the last 2048 bytes of the image; growing to 4096 bytes appends the two
    // missing blocks as 0x57, the letter W. The dump replaces the longer file written before under
    // the same name.
    expected.resize(4 * 1024, 0x57);
    EXPECT_EQ(Dumped("DISC   Unknown medium.dmp"), expected);

    // A range of one block.
    answers.disc = {.firstBlock = 5, .lastBlock = 5};
    ASSERT_TRUE(volume.Dump(Folder()));
    EXPECT_EQ(Dumped("DISC   Unknown medium.dmp"), Bytes(image.begin() + 5 * 1024, image.begin() + 6 * 1024));
    EXPECT_THAT(TakeMessages(), IsEmpty());

    // A folder that is not there cannot take the file, and the dump says so.
    const MPathName missing = MPathName::Directory(TempPath("missing"));
    EXPECT_FALSE(volume.Dump(missing));
    EXPECT_THAT(TakeMessages(), ElementsAre("Could not open the file '" + TempPath("missing/")
                                            + "DISC   Unknown medium.dmp'\nNo such file or directory"));
}

TEST_F(MediumDump, OnlyTapesAndDiscsCanBeDumped)
{
    bus.AddDisc({.host = 0, .target = 2}, ScsiUnitKind::FixedDisk, Pattern(4096, 1));
    MScsiAdapterEntry root;
    ASSERT_TRUE(root.Expand());
    EXPECT_EQ(root.GetChildCount(), 0);
    // A volume without a device has to refuse the dump rather than use the null pointer.
    MMediumVolume none(nullptr);
    EXPECT_FALSE(none.Dump(Folder()));
}

TEST_F(MediumDump, SeveralPartitionsGetTheirNumbersInTheNames)
{
    auto& tape = static_cast<MPartitionedTape&>(
        bus.AddUnit({.host = 0, .target = 1}, std::make_unique<MPartitionedTape>(3)));
    for (int partition = 0; partition < 3; ++partition)
        tape.GetPartition(partition).AddFile({Pattern(10, partition)}).AddFile({Pattern(20, partition)});
    answers.tape.lastFile = 2;
    // Partitions count from 0 here and from 1 in the names, so index 2 writes the partition3
    // files. Each of the two holds two files while three are asked for, so each meets one blank
    // and uses up one of the answers.
    answers.tape.partitions = {2, 1};
    Sandbox::Current().answers = {Answer::No, Answer::No};
    ASSERT_TRUE(Volume().Dump(Folder()));
    EXPECT_EQ(answers.shownPartitions, 3);
    EXPECT_EQ(Dumped("TAPE-partition2-0002.dmp"), Pattern(20, 1));
    EXPECT_EQ(Dumped("TAPE-partition3-0001.dmp"), Pattern(10, 2));
    // No, do not skip the blank: the file stays empty and the dump goes on.
    EXPECT_EQ(Dumped("TAPE-partition3-0003.dmp"), Bytes());
    EXPECT_THAT(TakeMessages(), ElementsAre(StartsWith("Found blank data"), StartsWith("Found blank data")));
}

TEST_F(MediumDump, ATapeThatCannotLocateIsDumpedFromItsStart)
{
    auto& tape = static_cast<MPartitionedTape&>(
        bus.AddUnit({.host = 0, .target = 1}, std::make_unique<MPartitionedTape>(1)));
    tape.GetPartition(0).AddFile({Pattern(10, 1)}).AddFile({Pattern(20, 2)});
    tape.RefuseLocate();
    // With no partition chosen, the names carry no partition part.
    answers.tape.partitions = {};
    ASSERT_TRUE(Volume().Dump(Folder()));
    EXPECT_EQ(answers.shownPartitions, 0);
    EXPECT_EQ(Dumped("TAPE-0001.dmp"), Pattern(10, 1));
    EXPECT_EQ(Dumped("TAPE-0002.dmp"), Pattern(20, 2));
}

} // namespace
