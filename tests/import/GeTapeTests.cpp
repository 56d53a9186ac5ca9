#include "import/media/MScsiAdapterEntry.h"
#include "import/media/ge/MGeTapeVolume.h"
#include "import/support/EmulatedScsiBus.h"
#include "import/support/GeMediaBytes.h"
#include "import/support/ImagePixels.h"
#include "import/support/PartitionedTape.h"
#include "project/MProject.h"
#include "project/support/TestProject.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

#include <iostream>

using namespace testing;

namespace {

constexpr MScsiUnitAddress kTapeAddress{.host = 2, .target = 4};

/// A unit that passes every command to a tape, except reads at chosen places on it, which fail as a medium
/// error would.
class MDamagedTape final : public MEmulatedUnit {
public:
    explicit MDamagedTape(MEmulatedTape& tape)
        : MEmulatedUnit(1, true, {.vendor = "GEMS", .product = "TAPE"})
        , m_tape(tape)
    {
    }

    /// `item` counts the records and filemarks of the tape from 0.
    void DamageAt(size_t item) { m_damaged.push_back(item); }

protected:
    bool Perform(MScsiPassThrough& command) override
    {
        constexpr uint8_t kRead = 0x08;
        if (command.cdb[0] == kRead && std::ranges::count(m_damaged, m_tape.GetPosition()) > 0)
            Check(command, MakeSense(SenseKey::kMediumError));
        else
            m_tape.Answer(command);
        return true;
    }

private:
    MEmulatedTape& m_tape;
    std::vector<size_t> m_damaged;
};

/// A copy tape of a GE scanner: the copy mark, the label, the directory and then one HiLight image file per
/// image, from the seventh filemark on. Series A has the images 0, 2, 4 and series B 1, 3, 5.
class GeTape : public Test {
protected:
    GeTape()
    {
        SetStatusWindow([this](const std::string& line) { lines.push_back(line); });
        for (int number = 0; number < kImages; ++number)
            images.push_back({.seed = number, .tablePosition = 2.5F * static_cast<float>(number / 2)});
    }
    ~GeTape() override
    {
        SetStatusWindow({});
        if (HasFailure())
            for (const std::string& line : lines)
                std::cerr << line << '\n';
    }

    static constexpr int kImages = 6;

    /// The directory of two interleaved series of one exam; `extra` is added to series A.
    void LayTape(MEmulatedTape& tape, const std::string& label = "GENESIS", std::vector<int> extraA = {})
    {
        Bytes mark(512);
        PutText(mark, 0, "MTAPECOPY");
        Bytes labelRecord(512);
        PutText(labelRecord, 0, label);
        tape.AddFile({mark}).AddFile({labelRecord}).AddFile({Bytes(100, 1)});

        Bytes exams = MakeExamRecord("Doe^Jane", "CT", -1, 0);
        // Images 0, 2, 4 (records 0, 1, 2) for A, stored out of order; 1, 3, 5 (records 3, 4, 5) for B.
        std::vector<int> aFiles = {4, 0, 2};
        aFiles.insert(aFiles.end(), extraA.begin(), extraA.end());
        Bytes imageRecords;
        const auto addChain = [&](const std::vector<int>& files) {
            const int first = static_cast<int>(imageRecords.size() / 34);
            for (size_t i = 0; i < files.size(); ++i) {
                const int next = i + 1 < files.size() ? first + static_cast<int>(i) + 1 : -1;
                const Bytes record = MakeImageRecord(files[i], next);
                imageRecords.insert(imageRecords.end(), record.begin(), record.end());
            }
            return first;
        };
        const int aFirst = addChain(aFiles);
        const int bFirst = addChain({1, 3, 5});
        Bytes series = MakeSeriesRecord(7, 1, aFirst);
        const Bytes other = MakeSeriesRecord(8, -1, bFirst);
        series.insert(series.end(), other.begin(), other.end());
        tape.AddFile(AsRecords(exams)).AddFile(AsRecords(series)).AddFile(AsRecords(imageRecords));
        tape.AddFile({Bytes(50, 2)});
        for (const MGeTestImage& image : images)
            tape.AddFile(AsRecords(MakeHiLightImageFile(image)));
    }

    /// The item index of the first record of image file `number`.
    [[nodiscard]] size_t ItemOfImage(int number) const
    {
        size_t item = 2 + 2 + 2 + 2 + 2 + 2 + 2;
        for (int i = 0; i < number; ++i)
            item += AsRecords(MakeHiLightImageFile(images[i])).size() + 1;
        return item;
    }

    MGeTapeVolume& Volume()
    {
        if (!m_root) {
            m_root = std::make_unique<MScsiAdapterEntry>();
            EXPECT_TRUE(m_root->Expand());
        }
        auto* volume = dynamic_cast<MGeTapeVolume*>(&m_root->GetChild(0));
        EXPECT_NE(volume, nullptr) << m_root->GetChild(0).GetLabel();
        return *volume;
    }

    /// Makes the series' image set, selects it and converts it without packing.
    bool ConvertSeries(int series)
    {
        MMediumItem& entry = static_cast<MMediumItem&>(Volume().GetChild(series));
        EXPECT_TRUE(entry.CreateImageSets());
        auto& set = static_cast<MMediumItem&>(entry.GetChild(0));
        set.SetSelected(true);
        return set.Convert(MPathName::Directory(TempPath("target")), ConversionMode::Minimal, nullptr);
    }

    /// The pixels of each converted image of a project, in the project's order. `missing` are the names of
    /// the images that the project lists and that are not there.
    static std::vector<std::vector<uint16_t>> ProjectImages(const std::string& project,
                                                            const std::vector<std::string>& missing = {})
    {
        const ProjectDialogRecorder recorder;
        MProject read;
        EXPECT_TRUE(read.Read(MPathName(TempPath(project))));
        EXPECT_THAT(recorder.missingFiles, UnorderedElementsAreArray(missing));
        std::vector<std::vector<uint16_t>> pixels;
        for (int slice = 0; slice < read.GetImageFiles().GetCount(); ++slice) {
            pixels.push_back(ConvertedPixels(read.GetImagePath(slice)));
            EXPECT_FALSE(pixels.back().empty());
        }
        return pixels;
    }

    std::vector<MGeTestImage> images;
    std::vector<std::string> lines;
    MEmulatedScsiBus bus;

private:
    std::unique_ptr<MScsiAdapterEntry> m_root;
};

TEST_F(GeTape, EachSeriesOfInterleavedFilesBecomesAProjectOfItsOwnImages)
{
    LayTape(bus.AddTape(kTapeAddress, {.vendor = "GEMS"}));
    MGeTapeVolume& volume = Volume();
    EXPECT_EQ(volume.GetLabel(), "GEMS: GE HiLight Advantage  - Copy");
    ASSERT_TRUE(volume.Expand());
    ASSERT_EQ(volume.GetChildCount(), 2);
    EXPECT_EQ(volume.GetChild(0).GetLabel(), "Doe^Jane CT series 7");
    EXPECT_EQ(volume.GetChild(1).GetLabel(), "Doe^Jane CT series 8");
    ASSERT_TRUE(volume.GetChild(0).Expand());
    std::vector<std::string> labels;
    for (int i = 0; i < volume.GetChild(0).GetChildCount(); ++i)
        labels.push_back(volume.GetChild(0).GetChild(i).GetLabel());
    EXPECT_THAT(labels, ElementsAre("CT (0)", "CT (2)", "CT (4)"));

    // Series B is converted first, so that the tape stands past its last file when A begins.
    ASSERT_TRUE(ConvertSeries(1));
    ASSERT_TRUE(ConvertSeries(0));
    EXPECT_THAT(ProjectImages("target/Doe Jane CT series 7.pat/Doe Jane CT series 7.vpj"),
                ElementsAre(images[0].Pixels(), images[2].Pixels(), images[4].Pixels()));
    EXPECT_THAT(ProjectImages("target/Doe Jane CT series 8.pat/Doe Jane CT series 8.vpj"),
                ElementsAre(images[1].Pixels(), images[3].Pixels(), images[5].Pixels()));
    EXPECT_THAT(lines, Contains(StartsWith("Success : Conversion of GE-Advantage image to")).Times(6));
}

TEST_F(GeTape, ATapeLeftInTheMiddleIsStillRecognisedFromItsStart)
{
    LayTape(bus.AddTape(kTapeAddress, {.vendor = "GEMS"}));
    ASSERT_TRUE(Volume().Expand());
    ASSERT_TRUE(ConvertSeries(0));

    // The import is opened again: the tape stands behind the last image file that was read.
    MScsiAdapterEntry again;
    ASSERT_TRUE(again.Expand());
    EXPECT_EQ(again.GetChild(0).GetLabel(), "GEMS: GE HiLight Advantage  - Copy");
}

TEST_F(GeTape, MissingAndUnreadableFilesFailWithoutDeliveringOtherImages)
{
    MEmulatedTape tape;
    // The directory names an image file 9 that is not on the tape.
    LayTape(tape, "GENESIS", {9});
    auto& damaged =
        static_cast<MDamagedTape&>(bus.AddUnit(kTapeAddress, std::make_unique<MDamagedTape>(tape)));
    damaged.DamageAt(ItemOfImage(2));
    ASSERT_TRUE(Volume().Expand());

    ASSERT_TRUE(ConvertSeries(0));
    EXPECT_THAT(ProjectImages("target/Doe Jane CT series 7.pat/Doe Jane CT series 7.vpj",
                              {"Doe Jane CT series 7.001", "Doe Jane CT series 7.003"}),
                ElementsAre(images[0].Pixels(), images[4].Pixels()));
    EXPECT_THAT(lines, Contains(AllOf(StartsWith("Failed : Conversion of GE-Advantage image to"),
                                      EndsWith(": The image could not be read from the medium.")))
                           .Times(2));
    EXPECT_THAT(lines, Contains(StartsWith("Success : Conversion of GE-Advantage image to")).Times(2));
}

TEST_F(GeTape, AFailedWriteSaysFailed)
{
    LayTape(bus.AddTape(kTapeAddress));
    ASSERT_TRUE(Volume().Expand());
    // A folder where the first image file should go.
    ASSERT_TRUE(MPathName::Directory(TempPath("target/Doe Jane CT series 7.pat/Doe Jane CT series 7.000"))
                    .CreateDirectories());
    ASSERT_TRUE(ConvertSeries(0));
    EXPECT_THAT(lines, Contains(AllOf(StartsWith("Failed : Conversion of GE-Advantage image to"),
                                      EndsWith(".000\": Is a directory.")))
                           .Times(1));
    EXPECT_THAT(ProjectImages("target/Doe Jane CT series 7.pat/Doe Jane CT series 7.vpj",
                              {"Doe Jane CT series 7.000"}),
                ElementsAre(images[2].Pixels(), images[4].Pixels()));
}

TEST_F(GeTape, ATapeWithAnotherLabelIsAnUnknownMedium)
{
    LayTape(bus.AddTape(kTapeAddress, {.vendor = "GEMS"}), "Advantage ");
    MScsiAdapterEntry root;
    ASSERT_TRUE(root.Expand());
    EXPECT_EQ(dynamic_cast<MGeTapeVolume*>(&root.GetChild(0)), nullptr);
    EXPECT_EQ(root.GetChild(0).GetLabel(), "GEMS : Unknown medium");
}

TEST_F(GeTape, ADirectoryIsReadOnceAndItsLinksEndWhereTheyCloseALoop)
{
    MEmulatedTape& tape = bus.AddTape(kTapeAddress, {.vendor = "GEMS"});
    Bytes mark(512);
    PutText(mark, 0, "MTAPEC");
    Bytes label(512);
    PutText(label, 0, "Advantage");
    // 700 bytes: two exam records, and 188 bytes that are not one.
    Bytes exams = MakeExamRecord("Roe", "MR", 1, 0);
    const Bytes second = MakeExamRecord("Poe", "CT", 0, 5);
    exams.insert(exams.end(), second.begin(), second.end());
    exams.resize(700, 1);
    Bytes series = MakeSeriesRecord(3, 0, 0);
    // Image records that name each other: 0 -> 1 -> 0.
    Bytes imageRecords = MakeImageRecord(5, 1);
    const Bytes loop = MakeImageRecord(3, 0);
    imageRecords.insert(imageRecords.end(), loop.begin(), loop.end());
    tape.AddFile({mark}).AddFile({label}).AddFile({Bytes(8, 0)});
    tape.AddFile({exams}).AddFile({series}).AddFile({imageRecords}).AddFile({Bytes(8, 0)});

    MGeTapeVolume& volume = Volume();
    EXPECT_EQ(volume.GetLabel(), "GEMS: GE Advantage  - Copy");
    ASSERT_TRUE(volume.Expand());
    EXPECT_EQ(volume.GetDirectory().exams.size(), 2);
    // The series names itself as its next: it is listed once.
    ASSERT_EQ(volume.GetChildCount(), 1);
    EXPECT_EQ(volume.GetChild(0).GetLabel(), "Roe MR series 3");
    ASSERT_TRUE(volume.GetChild(0).Expand());
    ASSERT_EQ(volume.GetChild(0).GetChildCount(), 2);
    EXPECT_EQ(volume.GetChild(0).GetChild(0).GetLabel(), "MR (3)");

    const size_t commands = tape.GetCommandLog().size();
    volume.Collapse();
    ASSERT_TRUE(volume.Expand());
    EXPECT_EQ(tape.GetCommandLog().size(), commands);
}

TEST_F(GeTape, AMasterTapeIsReadFromTheFirstSelectedFileToTheLast)
{
    auto& tape = static_cast<MPartitionedTape&>(bus.AddUnit(
        kTapeAddress, std::make_unique<MPartitionedTape>(2, MEmulatedIdentity{.vendor = "GEMS"})));
    MEmulatedTape& images0 = tape.GetPartition(0);
    for (const MGeTestImage& image : images)
        images0.AddFile(AsRecords(MakeHiLightImageFile(image)));
    Bytes label(512);
    PutText(label, 0, "Advantage");
    Bytes imageRecords;
    for (int number = 0; number < 5; ++number) {
        const Bytes record = MakeImageRecord(number, number < 4 ? number + 1 : -1);
        imageRecords.insert(imageRecords.end(), record.begin(), record.end());
    }
    tape.GetPartition(1)
        .AddFile({label})
        .AddFile({Bytes(10, 0)})
        .AddFile({MakeExamRecord("Doe^Jane", "CT", -1, 0)})
        .AddFile({MakeSeriesRecord(2, -1, 0)})
        .AddFile({imageRecords});

    MGeTapeVolume& volume = Volume();
    EXPECT_EQ(volume.GetLabel(), "GEMS: GE Advantage ");
    ASSERT_TRUE(volume.Expand());
    auto& series = static_cast<MMediumItem&>(volume.GetChild(0));
    ASSERT_TRUE(series.CreateImageSets());
    auto& set = static_cast<MMediumItem&>(series.GetChild(0));
    set.GetChild(1).SetSelected(true);
    set.GetChild(3).SetSelected(true);
    const size_t before = tape.GetCommandLog().size();
    ASSERT_TRUE(set.Convert(MPathName::Directory(TempPath("target")), ConversionMode::Minimal, nullptr));

    EXPECT_THAT(ProjectImages("target/Doe Jane CT series 2.pat/Doe Jane CT series 2.vpj"),
                ElementsAre(images[1].Pixels(), images[3].Pixels()));
    // Block 0 of partition 0, then one filemark on; file 4 is not read: the tape stands at its start.
    const std::vector<Bytes> commands(tape.GetCommandLog().begin() + static_cast<std::ptrdiff_t>(before),
                                      tape.GetCommandLog().end());
    ASSERT_GE(commands.size(), 2);
    EXPECT_THAT(commands[0], ElementsAre(0x2B, 3, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_THAT(commands[1], ElementsAre(0x11, 1, 0, 0, 1, 0));
    EXPECT_EQ(images0.GetPosition(), 8);
}

} // namespace
