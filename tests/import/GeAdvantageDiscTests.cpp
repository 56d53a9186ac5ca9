/*
 * Writes GE Advantage discs into byte vectors block by block, puts them on an emulated SCSI bus
 * and checks what the import finds, groups and converts. Both layouts are covered: a directory,
 * whose records are chained by links, and a stream, whose records follow one another with other
 * blocks between them. One table of field places feeds both the dictionary text and the image
 * records, so the importer can read a record only by way of the dictionary on the same disc. Tests
 * fill the bytes completely, then call Volume, expand it, and go on to grouping and conversion.
 */
#include "import/media/MScsiAdapterEntry.h"
#include "import/media/ge/AdvantageDictionary.h"
#include "import/media/ge/MAdvantageVolume.h"
#include "import/support/EmulatedScsiBus.h"
#include "import/support/GeMediaBytes.h"
#include "import/support/HandLaidDisc.h"
#include "import/support/ImagePixels.h"
#include "project/MProject.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

#include <iostream>

using namespace testing;

namespace {

constexpr MScsiUnitAddress kDiscAddress{.host = 1, .target = 3};
constexpr size_t kBlock = 512;

/// Where the test's dictionary places the fields of an image record, counted from its start. The dictionary
/// gives them relative to a parent entry at offset 2.
struct FieldPlace {
    const char* name;
    int offset;
};
// Each offset is written less this value and must come back with it added: "loc" stands in the
// dictionary as 58 under "hdr" at 2, and is found at 60.
constexpr int kParentOffset = 2;
// The places must not overlap, since a longer text would run into the next field: DSFileName has
// the 20 bytes from 4 to 23, and patname the 24 from 28 to 51.
constexpr FieldPlace kFields[] = {
    {"ex_typ", 2},     {"DSFileName", 4}, {"DSSize", 24},  {"patname", 28},
    {"imatrix_X", 52}, {"imatrix_Y", 54}, {"gantilt", 56}, {"loc", 60},
    {"pixsize_X", 64}, {"pixsize_Y", 68}, {"se_desc", 72},
};

int OffsetOf(const std::string& name)
{
    for (const FieldPlace& field : kFields) {
        if (name == field.name)
            return field.offset;
    }
    // No field has a negative place, so -1 means an unknown name. The callers here use the result
    // unchecked; a name new to them must first go into kFields.
    return -1;
}

/// The dictionary's lines behind `first`, the line that is skipped; tabs may lead a field.
std::string DictionaryText(const std::string& first)
{
    std::string text = first + "\n\n";
    text += "hdr\t" + std::to_string(kParentOffset) + "\t0\tx\tnone\n";
    for (const FieldPlace& field : kFields)
        text += Sprintf("%s\t\t%d\t4\tx\thdr\n", field.name, field.offset - kParentOffset);
    return text;
}

// An image file is found in one of two ways: by its byte position on the disc, or by its file name
// when that is not empty. The pixel size in Y is kept apart from the one in the image, so that a
// test can make the two differ.
struct RecordImage {
    std::string type = "CT";
    std::string fileName;
    uint32_t position = 0;
    uint32_t size = 0;
    std::string patient = "Doe^Jane";
    std::string series = "Axial";
    float tablePosition = 0;
    float pixelSizeY = 0.5F;
    MGeTestImage image;
};

Bytes MakeImageRecord(const RecordImage& entry, int recordType = 7)
{
    // A record fills two blocks, and what is not set stays zero. The record type takes the first
    // two bytes; its default of 7 is the type that DirectoryDictionary describes.
    Bytes record(2 * kBlock);
    PutShort(record, 0, recordType);
    PutText(record, OffsetOf("ex_typ"), entry.type);
    // Both forms share one field: without a name it holds the position as a number.
    if (entry.fileName.empty())
        PutLong(record, OffsetOf("DSFileName"), entry.position);
    else
        PutText(record, OffsetOf("DSFileName"), entry.fileName);
    PutLong(record, OffsetOf("DSSize"), entry.size);
    PutText(record, OffsetOf("patname"), entry.patient);
    PutShort(record, OffsetOf("imatrix_X"), entry.image.height);
    PutShort(record, OffsetOf("imatrix_Y"), entry.image.width);
    PutFloat(record, OffsetOf("loc"), entry.tablePosition);
    PutFloat(record, OffsetOf("pixsize_X"), entry.image.pixelSize);
    PutFloat(record, OffsetOf("pixsize_Y"), entry.pixelSizeY);
    PutText(record, OffsetOf("se_desc"), entry.series);
    return record;
}

void Put(Bytes& disc, size_t block, const Bytes& bytes)
{
    // The disc only grows, and gaps are filled with zeros. Taking the larger size keeps a Put near
    // the start from cutting off what lies behind it, so blocks may be written in any order.
    disc.resize(std::max(disc.size(), block * kBlock + bytes.size()));
    std::copy(bytes.begin(), bytes.end(), disc.begin() + static_cast<std::ptrdiff_t>(block * kBlock));
}

/// The data dictionary of a directory disc, which describes records of type 7.
Bytes DirectoryDictionary()
{
    // Twelve blocks from block 10 end just before block 22, where the tests place the first
    // record. The text begins at byte 12, behind the mark and the record type.
    Bytes dictionary(12 * kBlock);
    PutText(dictionary, 0, "DDIC");
    PutLong(dictionary, 8, 7);
    PutText(dictionary, 12, DictionaryText(""));
    return dictionary;
}

// Status lines are collected rather than shown; they are printed only when a test has failed, to
// tell what the import reported.
class GeAdvantageDisc : public Test {
protected:
    GeAdvantageDisc()
    {
        SetStatusWindow([this](const std::string& line) { lines.push_back(line); });
    }
    ~GeAdvantageDisc() override
    {
        SetStatusWindow({});
        if (HasFailure())
            for (const std::string& line : lines)
                std::cerr << line << '\n';
    }

    // The volume belongs to the tree in m_root, so the pointer holds until the next call or the
    // end of the test. It is null when the disc was taken for something other than an Advantage
    // medium, which is how refusal is tested.
    MAdvantageVolume* Volume(Bytes disc, uint32_t blockSize = kBlock)
    {
        bus.AddDisc(kDiscAddress, ScsiUnitKind::Optical, std::move(disc), blockSize, {.vendor = "GEMS"});
        // The adapter is expanded only after the disc is on the bus, because that is when its
        // units are looked for.
        m_root = std::make_unique<MScsiAdapterEntry>();
        EXPECT_TRUE(m_root->Expand());
        return dynamic_cast<MAdvantageVolume*>(&m_root->GetChild(0));
    }

    static std::vector<uint16_t> Converted(const std::string& path)
    {
        return ConvertedPixels(MPathName(TempPath(path)));
    }

    MEmulatedScsiBus bus;
    std::vector<std::string> lines;

private:
    std::unique_ptr<MScsiAdapterEntry> m_root;
};

TEST(AdvantageDictionary, FieldsArePlacedByTheirParentsAndTheFirstLineIsSkipped)
{
    // The text of DictionaryText("") begins with an empty line to be skipped. Removing its newline
    // lets the ex_typ line take that place, so that the wrong offset 0 is what gets skipped.
    const std::string text =
        "ex_typ\t0\t0\tx\tnone\n" + DictionaryText("").substr(1) + "loc\t999\t0\tx\tnowhere\n";
    Bytes bytes(text.begin(), text.end());
    bytes.push_back(0);
    // Were the text read past the zero byte, this line would compete with the proper place of
    // se_desc, 72.
    bytes.insert(bytes.end(), {'s', 'e', '_', 'd', 'e', 's', 'c', '\t', '1', '\n'});
    const MAdvantageFieldLayout layout = MakeAdvantageLayout(ParseAdvantageDictionary(bytes));
    // The first line names ex_typ at 0, but it is skipped.
    EXPECT_EQ(layout.offsets[static_cast<size_t>(AdvantageField::ExamType)], 2);
    EXPECT_EQ(layout.offsets[static_cast<size_t>(AdvantageField::PixelSizeY)], 68);
    // A line whose parent is not there places nothing; the text ends at the zero byte.
    EXPECT_EQ(layout.offsets[static_cast<size_t>(AdvantageField::Location)], 60);
    EXPECT_EQ(layout.offsets[static_cast<size_t>(AdvantageField::SeriesDescription)], 72);
    // The dictionary has no line for this field, so it has no offset at all, which differs from an
    // offset of 0.
    EXPECT_FALSE(layout.offsets[static_cast<size_t>(AdvantageField::Revision)]);

    // A field that runs past the record reads as nothing.
    const Bytes record(70, 0x41);
    const MAdvantageRecord fields(record, layout);
    EXPECT_EQ(fields.Text(AdvantageField::ExamType, 2), "AA");
    // The field starts at 68 and needs four bytes, up to 72, but the record ends at 70. The next
    // one starts beyond the end altogether.
    EXPECT_EQ(fields.Long(AdvantageField::PixelSizeY), 0);
    EXPECT_EQ(fields.Text(AdvantageField::SeriesDescription, 29), "");
}

TEST_F(GeAdvantageDisc, ADirectoryDiscIsBrowsedGroupedAndConvertedPixelForPixel)
{
    // Dictionary at block 10; two images of one series at 22 and 24; a link at 26 to block 2048, where the
    // third image and the end are. The image files lie at blocks 100, 200 and 300.
    Bytes disc;
    Put(disc, 10, DirectoryDictionary());
    std::vector<RecordImage> entries(3);
    const size_t fileBlocks[] = {100, 200, 300};
    for (int i = 0; i < 3; ++i) {
        entries[i].image = {.width = 7, .height = 4, .seed = i, .tablePosition = 1.5F * i};
        entries[i].tablePosition = 1.5F * i;
        // Positions count bytes, not blocks: the file at block 100 is entered as 51200.
        entries[i].position = static_cast<uint32_t>(fileBlocks[i] * kBlock);
        const Bytes file = MakeAdvantageImageFile(entries[i].image);
        entries[i].size = static_cast<uint32_t>(file.size());
        Put(disc, fileBlocks[i], file);
    }
    entries[2].series = "Coronal";
    const auto clfr = [&](const RecordImage& entry) {
        Bytes record(2 * kBlock);
        PutText(record, 0, "CLFR");
        const Bytes content = MakeImageRecord(entry);
        // The record starts behind a header of 16 bytes. Its last 16 bytes, all zero, are dropped
        // so that the whole still fits two blocks.
        std::copy(content.begin(), content.end() - 16, record.begin() + 16);
        return record;
    };
    Put(disc, 22, clfr(entries[0]));
    Put(disc, 24, clfr(entries[1]));
    Bytes link(2 * kBlock);
    PutText(link, 0, "NCFA");
    // The link also counts bytes: 2048 * 512 = 1048576. Only a scan that follows it finds the
    // "Coronal" series.
    PutLong(link, 8, 1048576);
    Put(disc, 26, link);
    Put(disc, 2048, clfr(entries[2]));
    Bytes end(2 * kBlock);
    PutText(end, 0, "CEOD");
    Put(disc, 2050, end);

    MAdvantageVolume* volume = Volume(disc);
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->GetLabel(), "GEMS: GE Advantage");
    EXPECT_EQ(volume->GetLayout(), MAdvantageVolume::Layout::Directory);
    ASSERT_TRUE(volume->Expand());
    EXPECT_THAT(ChildLabels(*volume), ElementsAre("Doe^Jane Axial", "Doe^Jane Coronal"));
    EXPECT_THAT(ChildLabels(volume->GetChild(0)), ElementsAre("CT (+0.00)", "CT (+1.50)"));

    auto& series = static_cast<MMediumItem&>(volume->GetChild(0));
    series.SetSelected(true);
    ASSERT_TRUE(series.CreateImageSets());
    ASSERT_EQ(series.GetChildCount(), 1);
    auto& set = static_cast<MMediumItem&>(series.GetChild(0));
    ASSERT_TRUE(set.Convert(MPathName::Directory(TempPath("target")), ConversionMode::Minimal, nullptr));
    const std::string folder = "target/" + set.GetTargetName() + "/";
    EXPECT_EQ(Converted(folder + static_cast<MMediumItem&>(set.GetChild(0)).GetTargetName()),
              entries[0].image.Pixels());
    EXPECT_EQ(Converted(folder + static_cast<MMediumItem&>(set.GetChild(1)).GetTargetName()),
              entries[1].image.Pixels());

    // The file's pixels can also be read into memory, when they fit.
    auto& file = static_cast<MMediumFile&>(set.GetChild(1));
    std::vector<uint16_t> pixels(7 * 4);
    file.SetSelected(true);
    ASSERT_TRUE(file.ReadPixels(pixels.data(), pixels.size()));
    EXPECT_EQ(pixels, entries[1].image.Pixels());
    // The size is a number of pixels; one less than the 28 of the image must be refused instead of
    // filling the buffer in part.
    EXPECT_FALSE(file.ReadPixels(pixels.data(), pixels.size() - 1));
}

TEST_F(GeAdvantageDisc, AStreamDiscGathersSeriesFindsImageFilesAndSkipsWhatItMust)
{
    // Block 10 is blank here, and block 22 starts the stream with its dictionary.
    Bytes disc;
    // The name stands at byte 3 of the block, near enough to the start to mark a stream; the next
    // test puts it at 23, where it no longer counts.
    const std::string start = "\n\n\nODB_Stuff";
    Bytes dictionary(12 * kBlock);
    PutText(dictionary, 0, DictionaryText(start));
    Put(disc, 22, dictionary);
    // The number decides everything: the file name, the seed of the pixels and the table position,
    // which shows in the label. Calling it again with the same number therefore yields the
    // expected pixels.
    const auto image = [](int number, const std::string& series) {
        RecordImage entry{.fileName = Sprintf("IMAGE%05d", number), .series = series};
        entry.image = {.width = 3, .height = 2, .seed = number};
        entry.tablePosition = static_cast<float>(number);
        entry.size = static_cast<uint32_t>(MakeAdvantageImageFile(entry.image).size());
        return entry;
    };
    // The dictionary takes blocks 22 to 33, so the records start at 34.
    size_t block = 34;
    const auto add = [&](const Bytes& record) {
        Put(disc, block, record);
        block += record.size() / kBlock;
    };
    add(MakeImageRecord(image(11, "Axial")));
    add(MakeImageRecord(image(12, "Sagittal")));
    Bytes skip(kBlock);
    PutLong(skip, 0, 0xABDE2315);
    // The three single blocks take 38 to 40, so image 13 starts at 41. The scan has to come
    // through them block by block and still meet the record at its first byte.
    add(skip);
    add(Bytes(kBlock, 0x51));
    Bytes marker(kBlock);
    PutLong(marker, 300, 0x5132EDBA);
    add(marker);
    add(MakeImageRecord(image(13, "Axial")));
    // Image 11 comes a second time and must not be listed twice.
    add(MakeImageRecord(image(11, "Axial")));
    RecordImage unequal = image(14, "Axial");
    // Against 0.5, a difference of 0.001 is refused, while the 0.00004 of image 15 below passes as
    // rounding.
    unequal.pixelSizeY = 0.501F;
    add(MakeImageRecord(unequal));
    RecordImage nearlyEqual = image(15, "Axial");
    nearlyEqual.pixelSizeY = 0.50004F;
    add(MakeImageRecord(nearlyEqual));
    // The image files in the order of their records, each behind the one before.
    size_t fileBlock = 30740;
    // Image 12 keeps its place although it belongs to the other series; the skipped 14 and the
    // repeated 11 have none. Counting them would shift the files behind them.
    for (const int number : {11, 12, 13, 15}) {
        const Bytes file = MakeAdvantageImageFile(image(number, "").image);
        Put(disc, fileBlock + 1, file);
        // One block lies before each file and one after it, and the size is rounded up to whole
        // blocks. A file of 1000 bytes would take 30741 and 30742, and the next would begin at
        // 30745.
        fileBlock += 1 + (file.size() + kBlock - 1) / kBlock + 1;
    }

    MAdvantageVolume* volume = Volume(disc);
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->GetLayout(), MAdvantageVolume::Layout::Stream);
    ASSERT_TRUE(volume->Expand());
    EXPECT_THAT(ChildLabels(*volume), ElementsAre("Doe^Jane Axial", "Doe^Jane Sagittal"));
    EXPECT_THAT(ChildLabels(volume->GetChild(0)), ElementsAre("CT (+11.00)", "CT (+13.00)", "CT (+15.00)"));
    EXPECT_THAT(lines,
                Contains("Pixel size of image 14 is not equal in X- and Y- direction. Skipping file."));
    EXPECT_THAT(lines, Contains("Patient found : Doe^Jane Sagittal"));

    auto& series = static_cast<MMediumItem&>(volume->GetChild(0));
    series.SetSelected(true);
    ASSERT_TRUE(series.CreateImageSets());
    auto& set = static_cast<MMediumItem&>(series.GetChild(0));
    ASSERT_TRUE(set.Convert(MPathName::Directory(TempPath("target")), ConversionMode::Minimal, nullptr));
    const std::string folder = "target/" + set.GetTargetName() + "/";
    for (int i = 0; i < 3; ++i) {
        const int number = std::array{11, 13, 15}[i];
        EXPECT_EQ(Converted(folder + static_cast<MMediumItem&>(set.GetChild(i)).GetTargetName()),
                  image(number, "").image.Pixels())
            << number;
    }
}

TEST_F(GeAdvantageDisc, OtherDiscsAndBrokenChainsAreRefusedOrEnd)
{
    // "ODB_Stuff" too far into block 22 is no stream.
    Bytes disc(40 * kBlock);
    PutText(disc, 22 * kBlock + 23, "ODB_Stuff");
    EXPECT_EQ(Volume(disc), nullptr);
}

TEST_F(GeAdvantageDisc, ALinkBackToAnEarlierRecordEndsTheScan)
{
    Bytes disc;
    Put(disc, 10, DirectoryDictionary());
    RecordImage entry;
    entry.image = {.width = 2, .height = 2};
    Bytes record(2 * kBlock);
    PutText(record, 0, "CLFR");
    const Bytes content = MakeImageRecord(entry);
    std::copy(content.begin(), content.end() - 16, record.begin() + 16);
    Put(disc, 22, record);
    Bytes link(2 * kBlock);
    PutText(link, 0, "NCFA");
    // The address is that of the record in block 22, so following it blindly would go round
    // forever. The single label below shows that the image is not listed again either.
    PutLong(link, 8, 22 * kBlock);
    Put(disc, 24, link);

    MAdvantageVolume* volume = Volume(disc);
    ASSERT_NE(volume, nullptr);
    ASSERT_TRUE(volume->Expand());
    EXPECT_THAT(ChildLabels(volume->GetChild(0)), ElementsAre("CT (+0.00)"));
}

} // namespace
