/*
 * Builds disc images holding a FAT file system with a DICOMDIR, probes them as media and checks
 * the tree of series and images that comes out. One parameterized test takes its image from a
 * Python script and compares pixels with a plain folder import; the others lay out the bytes by
 * hand to reach record forms, boot blocks and damage that a tool would not write. Control runs in
 * a fixed order: the volume is found first, Expand reads the directory into series,
 * CreateImageSets groups their images, and Convert writes the selected ones.
 */
#include "core/feedback/Messages.h"
#include "import/media/MScsiAdapterEntry.h"
#include "import/media/discs/MDicomVolume.h"
#include "import/support/EmulatedScsiBus.h"
#include "import/support/HandLaidDisc.h"
#include "import/support/ImagePixels.h"
#include "phantom/PhantomScan.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

#include <filesystem>

using namespace testing;
using namespace HandDicom;

namespace {

using Pixels = std::vector<uint16_t>;

class DicomDisc : public Test {
protected:
    DicomDisc()
    {
        // The callback captures this fixture, so the destructor has to take it out again;
        // otherwise a later status line would be appended to a vector that no longer exists.
        SetStatusWindow([this](const std::string& line) { lines.push_back(line); });
    }
    ~DicomDisc() override { SetStatusWindow({}); }

    std::vector<std::string> lines;
};

/// The host path of a file ID of the disc.
std::string StagedPath(const std::string& stage, std::string fileId)
{
    // File IDs in a DICOMDIR separate their parts with a backslash, while the staged folder is a
    // host path: "SUB\IMG1" becomes "<stage>/SUB/IMG1".
    std::replace(fileId.begin(), fileId.end(), '\\', '/');
    return stage + "/" + fileId;
}

// The parameter says whether the script puts a partition table in front of the file system; the
// expectations are the same either way.
class ToolDisc : public DicomDisc, public WithParamInterface<bool> {};

TEST_P(ToolDisc, ImportsWhatTheFolderImportReads)
{
    const std::string stage = TempPath("stage");
    const std::string image = TempPath("disc.img");
    std::vector<std::string> arguments{stage, image};
    if (GetParam())
        arguments.push_back("partitioned");
    const ToolResult made = RunPython("tests/import/make_dicom_disc.py", arguments);
    // Nothing below makes sense without the image, so a failed script stops the test here and
    // shows its output.
    ASSERT_EQ(made.status, 0) << made.output;

    const MProbedDisc disc(ReadBytes(image));
    MMediumItem& volume = disc.Volume();
    EXPECT_EQ(volume.GetLabel(), "EMULATE: DICOM");
    EXPECT_EQ(volume.GetTargetName(), "DICOM");
    ASSERT_TRUE(volume.Expand());
    // dcmmkdir gives each series a patient of its own, and writes the record sequence with its length.
    EXPECT_THAT(ChildLabels(volume),
                ElementsAre("Disc^Patient Study 1, Series 1", "Disc^Patient Study 1, Series 1"));
    // Grouping puts a level between the series and its files: before it the children of a series
    // are files, after it they are sets, which hold the files. The loops below rely on that depth.
    ASSERT_TRUE(volume.CreateImageSets());

    int compared = 0;
    for (const auto& series : volume.GetChildren()) {
        ASSERT_EQ(series->GetChildCount(), 1) << "one set per series";
        const MMediumEntry& set = series->GetChild(0);
        EXPECT_EQ(set.GetChildCount(), 3);
        for (const auto& child : set.GetChildren()) {
            auto& file = static_cast<MMediumFile&>(*child);
            const Pixels expected = FolderPixels(StagedPath(stage, file.GetSourcePath()));
            // Two empty results would compare equal, so the reference has to be shown to hold
            // pixels first.
            ASSERT_FALSE(expected.empty()) << file.GetSourcePath();
            EXPECT_EQ(ReadDiscPixels(file), expected) << file.GetSourcePath();
            ++compared;
        }
    }
    // Two series of three files each; the count proves that the loops really reached every file.
    EXPECT_EQ(compared, 6);

    // Converting writes the same grey values into the image files. Both series have the same label, so
    // that their sets would share a folder: one is enough here.
    const std::string target = TempPath("target");
    std::filesystem::create_directories(target);
    // Clearing the whole volume first leaves the first series as the only selected one.
    volume.SetSelected(false);
    volume.GetChild(0).SetSelected(true);
    ASSERT_TRUE(volume.Convert(MPathName::Directory(target), ConversionMode::Plain, nullptr));
    const auto& file = static_cast<MMediumItem&>(volume.GetChild(0).GetChild(0).GetChild(1));
    const std::string& setFolder = static_cast<MMediumItem&>(volume.GetChild(0).GetChild(0)).GetTargetName();
    const MPathName written =
        MPathName::Directory(target + "/" + setFolder).WithFileName(file.GetTargetName());
    const Pixels converted = ConvertedPixels(written);
    ASSERT_FALSE(converted.empty()) << written.GetFullPath();
    EXPECT_EQ(converted, FolderPixels(StagedPath(stage, file.GetSourcePath())));
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutPartitionTable, ToolDisc, Values(false, true));

/// A file system with a DICOMDIR of the given records in its root, and two image files in "SUB".
Bytes DiscWithRecords(const std::vector<Bytes>& records, bool definedLength = true,
                      std::string_view rootName = "DICOMDIR   ")
{
    // The first argument of AddEntry names the directory, 0 for the root and otherwise its
    // cluster, so the files of "SUB" go to 6. IMG2 lies on clusters 8 and 10, not side by side, so
    // that its data is found only by following the chain. The ".." entry gets no cluster because
    // the parent is the root.
    MHandFat fat;
    const Bytes dicomDir = File(HandDicom::Sequence(0x0004, 0x1220, records, definedLength));
    fat.AddEntry(0, 0, rootName, 0x20, {2, 3, 4}, dicomDir);
    fat.AddEntry(0, 1, "SUB        ", 0x10, {6});
    fat.AddEntry(6, 0, ".          ", 0x10, {6});
    fat.AddEntry(6, 1, "..         ", 0x10, {});
    fat.AddEntry(6, 2, "IMG1       ", 0x20, {7}, TextBytes("first"));
    fat.AddEntry(6, 3, "IMG2       ", 0x20, {8, 10}, Bytes(3000, 0x42));
    return fat.layout.bytes;
}

const MFatEntry& FatEntry(const MMediumEntry& file)
{
    // The cast is unchecked: pass only image entries of a DICOM volume, not a series or a set.
    return static_cast<const MDicomFile&>(file).GetFatEntry();
}

TEST_F(DicomDisc, DirectoryRecordsOfBothLengthFormsMakeSeriesAndImages)
{
    // A record nested in a record is no directory record, and a record that follows an image ends it.
    const Bytes nestedSeries = Item(Joined(
        {Text(0x0004, 0x1430, "CS", "IMAGE"), Text(0x0004, 0x1500, "CS", "SUB\\IMG2"),
         HandDicom::Sequence(0x0040, 0xA730, {Item(Text(0x0004, 0x1430, "CS", "SERIES"), false)}, false)}));
    // Series numbers run on through the studies of a patient and begin again with the next
    // patient, which gives "Study 1, Series 1" and then "Study 2, Series 2". The last patient has
    // neither a name nor a STUDY record, hence "Patient Study 0, Series 1". The PRIVATE record
    // names a file but adds no image, so the first series keeps one child.
    const std::vector<Bytes> records{
        Record("PATIENT", {}, "Doe^Jane"), Record("STUDY"), Record("SERIES"),  Record("IMAGE", "SUB\\IMG1"),
        Record("PRIVATE", "SUB\\IMG2"),    Record("STUDY"), Record("SERIES"),  Record("IMAGE", "sub\\img2"),
        Record("IMAGE", "SUB\\NOPE"),      nestedSeries,    Record("PATIENT"), Record("SERIES"),
        Record("IMAGE", "\\SUB\\IMG1"),
    };
    // The same records are written once with the length of the sequence and once without it, and
    // both must give the same tree.
    for (const bool definedLength : {true, false}) {
        const MProbedDisc disc(DiscWithRecords(records, definedLength));
        MMediumItem& volume = disc.Volume();
        ASSERT_TRUE(volume.Expand()) << definedLength;
        EXPECT_THAT(ChildLabels(volume),
                    ElementsAre("Doe^Jane Study 1, Series 1", "Doe^Jane Study 2, Series 2",
                                "Patient Study 0, Series 1"));
        ASSERT_EQ(volume.GetChild(0).GetChildCount(), 1);
        EXPECT_EQ(FatEntry(volume.GetChild(0).GetChild(0)).name, "IMG1");
        const MMediumEntry& second = volume.GetChild(1);
        // The three are "sub\img2", matched without regard to case, the missing "SUB\NOPE", and
        // the record with the nested item. Had the nested SERIES counted, it would have begun a
        // series of its own.
        ASSERT_EQ(second.GetChildCount(), 3);
        EXPECT_EQ(FatEntry(second.GetChild(0)).name, "IMG2");
        EXPECT_EQ(FatEntry(second.GetChild(0)).blocks.size(), 2U);
        EXPECT_EQ(FatEntry(second.GetChild(1)).clusterSize, 0U)
            << "a missing file leaves the entry without data";
        EXPECT_EQ(FatEntry(second.GetChild(2)).name, "IMG2");
        EXPECT_EQ(FatEntry(volume.GetChild(2).GetChild(0)).name, "IMG1");
        // The leading backslash does not hinder the search, yet the source path keeps the file ID
        // as the record wrote it.
        EXPECT_EQ(static_cast<MMediumItem&>(volume.GetChild(2).GetChild(0)).GetSourcePath(), "\\SUB\\IMG1");
        // A second expansion finds the children there.
        EXPECT_TRUE(volume.Expand());
        EXPECT_EQ(volume.GetChildCount(), 3);
    }
}

TEST_F(DicomDisc, ASeriesWithoutImagesLeavesTheOthersToBeGrouped)
{
    ASSERT_TRUE(WriteDicomSeries(PhantomScan({.columns = 4, .rows = 4, .slices = 1}), TempPath("series")));
    MHandFat fat;
    // The first series holds only a report, which is no IMAGE record.
    fat.AddEntry(
        0, 0, "DICOMDIR   ", 0x20, {2},
        File(HandDicom::Sequence(0x0004, 0x1220,
                                 {Record("PATIENT", {}, "Doe^Jane"), Record("STUDY"), Record("SERIES"),
                                  Record("SR DOCUMENT", "IMG"), Record("SERIES"), Record("IMAGE", "IMG")})));
    // One slice of 4 by 4 pixels keeps the file small enough for the four clusters given here.
    fat.AddEntry(0, 1, "IMG        ", 0x20, {3, 4, 5, 6}, ReadBytes(TempPath("series/IM0001.dcm")));
    const MProbedDisc disc(fat.layout.bytes);
    MMediumItem& volume = disc.Volume();
    ASSERT_TRUE(volume.Expand());
    ASSERT_EQ(volume.GetChildCount(), 2);

    // The result is false as soon as one series fails, but the work goes on: the second series
    // must still end up with its set.
    EXPECT_FALSE(volume.CreateImageSets()) << "the series without images cannot be grouped";
    const MMediumEntry& second = volume.GetChild(1);
    ASSERT_EQ(second.GetChildCount(), 1);
    EXPECT_TRUE(second.GetChild(0).Is(MediumFlag::kImageSet));
    EXPECT_EQ(second.GetChild(0).GetChildCount(), 1);
}

TEST_F(DicomDisc, IsFoundBehindEitherFormOfBootBlock)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> firstBytes;
        uint8_t partitionType;
        bool recognised;
    };
    // None of these first bytes are EB 3C 90, the beginning that is taken for a file system at
    // once, so the partition table has to be consulted.
    const Case cases[] = {
        {"partition table after a jump", {0xEB, 0x00, 0xAA}, 0x06, true},
        {"partition table after a move", {0xB8, 0x00, 0x00}, 0x0E, true},
        {"partition table of empty entries", {0xEB, 0x00, 0xAA}, 0x00, false},
    };
    const Bytes fileSystem = DiscWithRecords({Record("PATIENT")}, true, "dicomdir   ");
    for (const Case& c : cases) {
        constexpr uint32_t kStart = 16;
        MByteLayout disc(kStart * MHandFat::kSector);
        disc.Put(0, c.firstBytes).Put(510, Bytes{0x55, 0xAA});
        // The table starts at byte 446 with 16 bytes an entry. The third entry, at 478, is used,
        // so that a search that stops at the first one fails. Its type lies 4 bytes in and its
        // first sector 8 bytes in, at 486.
        disc.Put(446 + 16 * 2, Bytes{0x80, 0, 0, 0, c.partitionType}).PutLittle32(446 + 16 * 2 + 8, kStart);
        // The layout so far is exactly 16 sectors long, so appending puts the file system at the
        // sector the entry names.
        disc.Append(fileSystem);
        const MProbedDisc probed(disc.bytes);
        EXPECT_EQ(probed.Volume().GetLabel(), c.recognised ? "EMULATE: DICOM" : "EMULATE : Unknown medium")
            << c.name;
    }
    // A boot sector that begins EB 3C 90 is taken as it stands, and the name is found in lower case.
    const MProbedDisc plain(fileSystem);
    EXPECT_EQ(plain.Volume().GetLabel(), "EMULATE: DICOM");
}

TEST_F(DicomDisc, LoopsInTheFileSystemEnd)
{
    MHandFat fat;
    fat.AddEntry(
        0, 0, "DICOMDIR   ", 0x20, {2},
        File(HandDicom::Sequence(0x0004, 0x1220, {Record("SERIES"), Record("IMAGE", "SUB\\DEEP\\LOOP")})));
    fat.AddEntry(0, 1, "SUB        ", 0x10, {6});
    // A directory that names its parent, and one that names itself.
    fat.AddEntry(6, 0, "DEEP       ", 0x10, {7});
    // UP leads from cluster 7 back to 6, and LOOP from 7 to 7. Reading that followed either one
    // again would never end.
    fat.AddEntry(7, 0, "UP         ", 0x10, {6});
    fat.AddEntry(7, 1, "LOOP       ", 0x10, {7});
    // A file whose chain runs in a circle, and one whose chain leads to a free cluster.
    fat.AddEntry(0, 2, "CIRCLE     ", 0x20, {9, 10}, Bytes(3000, 1), 9000);
    // AddEntry has laid the chain 9, 10; this turns its end back to 9. The walk stops at the
    // cluster it has met, so two blocks remain, too few for the stated 9000 bytes.
    fat.Link(10, 9);
    fat.AddEntry(0, 3, "BROKEN     ", 0x20, {11, 12}, Bytes(3000, 2));
    // The 3000 bytes need two clusters, but the chain now breaks off after 11, which leaves one
    // block.
    fat.Link(11, 0);
    const MProbedDisc disc(fat.layout.bytes);
    MMediumItem& volume = disc.Volume();
    EXPECT_EQ(volume.GetLabel(), "EMULATE: DICOM");
    ASSERT_TRUE(volume.Expand());
    const MFatEntry& loop = FatEntry(volume.GetChild(0).GetChild(0));
    EXPECT_TRUE(loop.isDirectory);
    EXPECT_TRUE(loop.children.empty()) << "a directory met before is not read again";

    MFatEntry circle;
    ASSERT_TRUE(static_cast<MDicomVolume&>(volume).GetFileSystem().FindFile("CIRCLE", circle));
    EXPECT_EQ(circle.blocks.size(), 2U);
    EXPECT_FALSE(MFatVolume::ReadFile(DiscBytes::DeviceReader(volume.GetDevice()), circle))
        << "a chain shorter than the file is no file";
    MFatEntry broken;
    ASSERT_TRUE(static_cast<MDicomVolume&>(volume).GetFileSystem().FindFile("BROKEN", broken));
    EXPECT_EQ(broken.blocks.size(), 1U);
    EXPECT_FALSE(MFatVolume::ReadFile(DiscBytes::DeviceReader(volume.GetDevice()), broken));
}

TEST_F(DicomDisc, BrokenDirectoryKeepsWhatWasRead)
{
    Bytes dicomDir = File(HandDicom::Sequence(
        0x0004, 0x1220,
        {Record("SERIES"), Record("IMAGE", "SUB\\IMG1"), Record("SERIES"), Record("IMAGE", "SUB\\IMG2")}));
    // The cut takes the end of the record sequence, so reading fails in the last record after both
    // series have begun.
    dicomDir.resize(dicomDir.size() - 6);
    MHandFat fat;
    fat.AddEntry(0, 0, "DICOMDIR   ", 0x20, {2}, dicomDir);
    const MProbedDisc disc(fat.layout.bytes);
    MMediumItem& volume = disc.Volume();
    EXPECT_FALSE(volume.Expand());
    EXPECT_EQ(volume.GetChildCount(), 2);
    // This disc has no "SUB" at all; the image is listed because its record was read, not because
    // its file was found.
    EXPECT_EQ(volume.GetChild(0).GetChildCount(), 1);
}
} // namespace
