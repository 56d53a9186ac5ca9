/*
 * Lays out disc images byte by byte for the Siemens, Philips, Toshiba and YMS formats and checks
 * what the import code reads back from them. Most cases fill an MByteLayout with labels,
 * directories and pixels, hand its bytes to MProbedDisc, which picks the volume type, and then
 * expand the volume and its children. CreateImageSets comes after the plain listing is checked,
 * because it regroups the files, and pixels are compared after it. Two cases skip the disc and
 * pass raw records straight to PhilipsLayout and ToshibaLayout.
 */
#include "core/feedback/Messages.h"
#include "import/media/discs/MPhilipsVolume.h"
#include "import/media/discs/MSiemensVolume.h"
#include "import/media/discs/MToshibaVolume.h"
#include "import/media/discs/MYmsVolume.h"
#include "import/support/HandLaidDisc.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

#include <functional>

using namespace testing;

namespace {

using Pixels = std::vector<uint16_t>;

/// Stored values of an image, distinct and off-centre, so that a swapped or shifted image shows.
std::vector<int16_t> StoredValues(int count, int seed)
{
    std::vector<int16_t> values;
    // 37 and 1500 share no factor, so up to 1500 values stay distinct. They range from -300 to
    // 1199, and seed 1 starts with -199 and -162, so negative values are covered too.
    for (int i = 0; i < count; ++i)
        values.push_back(static_cast<int16_t>((i * 37 + seed * 101) % 1500 - 300));
    return values;
}

// Gives the pixels expected from a reader that adds an offset. The sum is taken as an int and held
// at 0 before narrowing, since a negative sum would wrap to a large unsigned value; -199 with
// offset 1000 gives 801.
Pixels Plus(const std::vector<int16_t>& values, int offset)
{
    Pixels pixels;
    for (const int16_t value : values)
        pixels.push_back(static_cast<uint16_t>(std::max(value + offset, 0)));
    return pixels;
}

// Reinterprets the values without an offset: the conversion is modulo 65536, so -199 becomes
// 65337.
std::vector<uint16_t> AsWords(const std::vector<int16_t>& values)
{
    return {values.begin(), values.end()};
}

/// Every target name below the entry is one path component that is neither empty nor made of dots.
void ExpectSafeTargetNames(const MMediumEntry& entry)
{
    for (const auto& child : entry.GetChildren()) {
        // The entry passed in is not checked itself, just what lies below it. The cast to a
        // reference throws if a child is not an MMediumItem.
        const std::string& name = dynamic_cast<const MMediumItem&>(*child).GetTargetName();
        // An empty target name is passed over without a failure, while its children are still
        // visited.
        if (!name.empty()) {
            EXPECT_EQ(name.find('/'), std::string::npos) << name;
            // Finds no character other than a dot in names such as ".." and "...", which would
            // point to a directory instead of naming a new one.
            EXPECT_NE(name.find_first_not_of('.'), std::string::npos) << name;
        }
        ExpectSafeTargetNames(*child);
    }
}

class ScannerDisc : public Test {
protected:
    ScannerDisc()
    {
        // The callback captures this, so it must not stay installed beyond the fixture's life; the
        // destructor replaces it with an empty one.
        SetStatusWindow([this](const std::string& line) { lines.push_back(line); });
    }
    ~ScannerDisc() override { SetStatusWindow({}); }

    std::vector<std::string> lines;
};

// Siemens: 1024-byte blocks; the disc counts 512-byte sectors, so sector s lies at block s / 2.
constexpr size_t kSiemensBlock = 1024;

// The sides 5 and 3 call for exactly 15 values, which is why the callers use StoredValues(15,
// seed).
Bytes SiemensImage(const std::vector<int16_t>& values, std::string_view patient, std::string_view position)
{
    return HandAcrNema::Image(AsWords(values), 5, 3, patient, position, false);
}

// The reader has to follow a chain: block 1 gives the sector where the search starts, the search
// finds the key directory, its keys lead to object directories, and those lead to the images.
TEST_F(ScannerDisc, SiemensKeysListTheirImages)
{
    MByteLayout disc(50 * kSiemensBlock);
    // The labels are in lower case here and in upper case in the other Siemens cases, and both
    // must be recognised. The number 4 is a sector, so the search starts at block 2.
    disc.PutText(0, "vol1").PutText(kSiemensBlock, "vol2").PutLittle16(kSiemensBlock + 8, 4);
    // Key entries: a 10-character name and five 2-character fields; object entries: 8 and fourteen 1.
    disc.PutLittle16(kSiemensBlock + 14, 10);
    // The width table has one slot every 6 bytes. The name and these five fields add up to 10 + 5
    // * 2 = 20 bytes.
    for (int k = 1; k < 6; ++k)
        disc.PutLittle16(kSiemensBlock + 14 + 6 * k, 2);
    // The object table starts at its own offset and adds up to 8 + 14 * 1 = 22 bytes, which is
    // where the sector address of an object entry begins.
    disc.PutLittle16(kSiemensBlock + 50, 8);
    for (int k = 1; k < 15; ++k)
        disc.PutLittle16(kSiemensBlock + 50 + 6 * k, 1);

    // Block 3 is sector 6, the number that the last block of the disc must hold.
    const size_t keys = 3 * kSiemensBlock;
    disc.PutText(keys, "PKEY").PutLittle32(keys + 4, 1).PutLittle16(keys + 12, 2);
    // The 20 bytes of fields are followed by two 32-bit numbers, so an entry takes 28 bytes and
    // the second one starts at keys + 14 + 28.
    const size_t keyEntry = 10 + 10 + 8;
    disc.PutText(keys + 14, "Head      ").PutLittle32(keys + 14 + 20, 8).PutLittle32(keys + 14 + 24, 1);
    // Sector 10 is block 5, as sector 8 in the first key is block 4; the object directories are
    // laid there below. The name ".." tests that a key cannot become a path out of the target
    // directory.
    disc.PutText(keys + 14 + keyEntry, "..").PutLittle32(keys + 14 + keyEntry + 20, 10);
    disc.PutLittle32(keys + 14 + keyEntry + 24, 1);

    const size_t objectEntry = 8 + 14 + 8;
    const auto objects = [&](size_t block, std::vector<uint32_t> sectors) {
        const size_t at = block * kSiemensBlock;
        disc.PutText(at, "dobj")
            .PutLittle32(at + 4, 1)
            .PutLittle16(at + 12, static_cast<uint16_t>(sectors.size()));
        for (size_t i = 0; i < sectors.size(); ++i)
            disc.PutLittle32(at + 14 + i * objectEntry + 22, sectors[i])
                .PutLittle32(at + 14 + i * objectEntry + 26, 1);
    };
    // Sectors 12, 36 and 60 halve to blocks 6, 18 and 30, where the three images are put.
    objects(4, {12, 36});
    objects(5, {60});
    const auto first = StoredValues(15, 1);
    const auto second = StoredValues(15, 2);
    const auto other = StoredValues(15, 3);
    disc.Put(6 * kSiemensBlock, SiemensImage(first, "Siemens^Pat", "12.5"));
    disc.Put(18 * kSiemensBlock, SiemensImage(second, "Siemens^Pat", "15"));
    disc.Put(30 * kSiemensBlock, SiemensImage(other, "Other^Pat", "3"));
    // The last block that can be read names the key directory.
    disc.PutLittle32(49 * kSiemensBlock + 24, 6);

    const MProbedDisc probed(disc.bytes);
    MMediumItem& volume = probed.Volume();
    EXPECT_EQ(volume.GetLabel(), "EMULATE: Siemens");
    ASSERT_TRUE(volume.Expand());
    // The blanks that pad "Head" to ten characters are gone, but ".." stays as a label: labels
    // show what the disc says, and only target names have to be usable as paths.
    EXPECT_THAT(ChildLabels(volume), ElementsAre("Head", ".."));
    ASSERT_TRUE(volume.GetChild(0).Expand());
    EXPECT_THAT(ChildLabels(volume.GetChild(0)), ElementsAre("Image 0", "Image 1"));
    ASSERT_TRUE(volume.CreateImageSets());
    ExpectSafeTargetNames(volume);

    const std::vector<MMediumFile*> files = FilesBelow(volume);
    ASSERT_EQ(files.size(), 3U);
    // The entry was listed as "Image 0" before the sets were made; the label now shows the
    // position 12.5 from the image itself.
    EXPECT_EQ(files[0]->GetLabel(), "CT (+12.50)");
    EXPECT_EQ(ReadDiscPixels(*files[0]), AsWords(first));
    EXPECT_EQ(ReadDiscPixels(*files[1]), AsWords(second));
    EXPECT_EQ(ReadDiscPixels(*files[2]), AsWords(other));
    EXPECT_EQ(ConvertedImage(volume, *files[1], TempPath()), AsWords(second));
}

TEST_F(ScannerDisc, SiemensDiscWithoutReadableKeySearchHasNoChildren)
{
    MByteLayout disc(2 * kSiemensBlock);
    // Sector 200 would be block 100, far beyond the two blocks of this disc, so the search has
    // nothing to read and Expand must report failure.
    disc.PutText(0, "VOL1").PutText(kSiemensBlock, "VOL2").PutLittle16(kSiemensBlock + 8, 200);
    const MProbedDisc probed(disc.bytes);
    EXPECT_EQ(probed.Volume().GetLabel(), "EMULATE: Siemens");
    EXPECT_FALSE(probed.Volume().Expand());
    EXPECT_EQ(probed.Volume().GetChildCount(), 0);
}

TEST_F(ScannerDisc, SiemensKeyDirectoryWithoutEntriesIsReadButEmpty)
{
    // The search starts at sector 4, block 2; block 3 is the last one and names itself as the key
    // directory (sector 6), which holds no entry.
    MByteLayout disc(4 * kSiemensBlock);
    disc.PutText(0, "VOL1").PutText(kSiemensBlock, "VOL2").PutLittle16(kSiemensBlock + 8, 4);
    disc.PutText(3 * kSiemensBlock, "PKEY").PutLittle32(3 * kSiemensBlock + 4, 1);
    disc.PutLittle32(3 * kSiemensBlock + 24, 6);
    const MProbedDisc probed(disc.bytes);
    // A directory that was read but is empty still counts as success, unlike the unreadable search
    // in the case before.
    EXPECT_TRUE(probed.Volume().Expand());
    EXPECT_EQ(probed.Volume().GetChildCount(), 0);
}

// Philips: 1024-byte blocks, big-endian records.
constexpr size_t kPhilipsBlock = 1024;

/// A plain Philips image of 4 x 4 values at table position `position` tenths of a millimetre.
Bytes PhilipsImage(const std::vector<int16_t>& values, std::string_view patient, std::string_view position)
{
    // The header takes the first 1024 bytes, with patient and position as text, and the values
    // follow from byte 1024 on, high byte first.
    MByteLayout image(1024);
    image.PutText(0, "HDL").Put(71, Bytes{4}).PutText(128, "Hospital").PutText(148, patient);
    image.PutText(232, position).PutText(244, "0").PutText(264, "4").PutText(270, "L");
    image.PutBig16(416, 500).PutBig16(420, 1000);
    for (size_t i = 0; i < values.size(); ++i)
        image.PutBig16(1024 + 2 * i, static_cast<uint16_t>(values[i]));
    return image.bytes;
}

TEST_F(ScannerDisc, PhilipsDirectoriesAreNamedSafely)
{
    // The images must lie at the blocks their sector addresses stand for. The last one starts at
    // block 37206 and takes two blocks, hence 37208 in all.
    MByteLayout disc(37208 * kPhilipsBlock);
    disc.PutText(124 * kPhilipsBlock, "VOL1CT-WXS");
    // Directory records are 64 bytes long and start at block 6200. `list` is the block where the
    // image list begins and `count` is the number of images in it.
    const auto directory = [&](int index, std::string_view name, uint32_t list, uint16_t count) {
        const size_t at = 6200 * kPhilipsBlock + static_cast<size_t>(index) * 64;
        disc.PutText(at + 24, name).PutBig32(at + 50, list).PutBig16(at + 54, count);
    };
    directory(0, "Patient Doe John", 200, 2);
    directory(1, "..", 201, 1);
    directory(2, "a/b", 202, 1);
    directory(3, "", 203, 1);
    const auto image = [&](uint32_t list, int index, char type, std::string_view position, uint32_t sector) {
        const size_t at = list * kPhilipsBlock + static_cast<size_t>(index) * 64;
        disc.Put(at + 12, Bytes{static_cast<uint8_t>(type)}).PutText(at + 22, position);
        // The length is in 512-byte sectors and the address follows the disc's own numbering,
        // where 1987300 stands for block 37200.
        disc.PutBig32(at + 48, sector).PutBig16(at + 52, 4);
    };
    // Each image has 4 sectors, two blocks.
    image(200, 0, 'C', "   125", 1987300);
    // The position is text in tenths with blanks and leading zeros, so "  -040" reads as -4.00.
    // The type is a lower-case letter here and still gives the label SC.
    image(200, 1, 's', "  -040", 1987304);
    image(201, 0, 'x', "0", 1987308);
    disc.PutText(201 * kPhilipsBlock, "R");
    image(202, 0, 'C', "7", 1987312);
    // Points to the same image as the directory "a/b", so four images on the disc give five files
    // in the tree.
    image(203, 0, 'C', "7", 1987312);
    const auto first = StoredValues(16, 1);
    const auto second = StoredValues(16, 2);
    disc.Put(37200 * kPhilipsBlock, PhilipsImage(first, "Doe John", "125"));
    disc.Put(37202 * kPhilipsBlock, PhilipsImage(second, "Doe John", "-40"));
    disc.Put(37204 * kPhilipsBlock, PhilipsImage(first, "Dots", "0"));
    disc.Put(37206 * kPhilipsBlock, PhilipsImage(second, "Slash", "7"));

    // Written are the label, the image lists and one block of directories, and then the images; the
    // directory area ends at the first block that was never written.
    auto drive = std::make_unique<MEmulatedWormDisc>(disc.bytes, 2 * 40000);
    // Ranges are in 512-byte sectors, two to a block. This one covers blocks 0 to 6200, so block
    // 6201 is the first unwritten one after the directories.
    drive->MarkWritten(0, 2 * 6201);
    drive->MarkWritten(2 * 37200, 2 * 37208);
    const MProbedDisc probed(std::move(drive));
    MMediumItem& volume = probed.Volume();
    EXPECT_EQ(volume.GetLabel(), "EMULATE: Philips");
    ASSERT_TRUE(volume.Expand());
    // The leading word "Patient" is cut from "Patient Doe John", and the other three names come
    // through unchanged.
    EXPECT_THAT(ChildLabels(volume), ElementsAre("Doe John", "..", "a/b", ""));
    // An empty label cannot name a directory, so the target name falls back to a fixed word.
    EXPECT_EQ(static_cast<MMediumItem&>(volume.GetChild(3)).GetTargetName(), "Patient");
    ASSERT_TRUE(volume.GetChild(0).Expand());
    EXPECT_THAT(ChildLabels(volume.GetChild(0)), ElementsAre("000 : CT (+12.50)", "001 : SC (-4.00)"));
    ASSERT_TRUE(volume.GetChild(1).Expand());
    EXPECT_THAT(ChildLabels(volume.GetChild(1)), ElementsAre("000 : Raw (+0.00)"));
    const auto& placed = static_cast<const MPhilipsFile&>(volume.GetChild(0).GetChild(1));
    // Sector 1987304 is 4 sectors past 1987300, thus 2 blocks past 37200; 4 sectors of 512 bytes
    // make 2048 bytes.
    EXPECT_EQ(placed.GetFirstBlock(), 37202);
    EXPECT_EQ(placed.GetSize(), 2048);
    ExpectSafeTargetNames(volume);
    ASSERT_TRUE(volume.CreateImageSets());
    ExpectSafeTargetNames(volume);

    const std::vector<MMediumFile*> files = FilesBelow(volume);
    ASSERT_EQ(files.size(), 5U);
    EXPECT_EQ(ReadDiscPixels(*files[0]), Plus(first, 1000));
    EXPECT_EQ(ReadDiscPixels(*files[1]), Plus(second, 1000));
    EXPECT_EQ(files[1]->GetOriginalIndex(), 1);
    // Files follow the directories in order: two of "Doe John", one of "..", then index 3 from
    // "a/b", whose image holds the second set of values.
    EXPECT_EQ(ReadDiscPixels(*files[3]), Plus(second, 1000));
    EXPECT_EQ(ConvertedImage(volume, *files[1], TempPath()), Plus(second, 1000));
}

TEST_F(ScannerDisc, PhilipsImageListsRunOnOverBlocksAndAnEmptyRecordEndsABlock)
{
    // A directory of ten images: five in the first block of its list, whose sixth record is empty, and the
    // other five at the start of the second block, which holds three more that the count leaves out.
    MByteLayout disc(6 * kPhilipsBlock);
    // Makes the expected result computable from the number: number * 10 tenths gives a position of
    // `number` millimetres, and 2 sectors per number move the image on by one block.
    const auto image = [&](size_t block, int record, int number) {
        const size_t at = block * kPhilipsBlock + static_cast<size_t>(record) * 64;
        disc.Put(at + 12, Bytes{'C'}).PutText(at + 22, Sprintf("%6d", number * 10));
        disc.PutBig32(at + 48, 1987300 + 2 * static_cast<uint32_t>(number)).PutBig16(at + 52, 4);
    };
    for (int record = 0; record < 5; ++record)
        image(2, record, record);
    for (int record = 0; record < 8; ++record)
        image(3, record, 5 + record);
    // The disc carries no family label, but its device can still read blocks, which is what the
    // directory needs. `probed` is declared before the directory and so outlives it.
    const MProbedDisc probed(disc.bytes);
    MScsiDevice* device = probed.Volume().GetDevice();
    ASSERT_NE(device, nullptr);

    MByteLayout record(64);
    // The list starts at block 2 and counts 10 images, so the reader takes records 0 to 4 of block
    // 2 and then records 0 to 4 of block 3.
    record.PutText(24, "Patient Roe Richard").PutBig32(50, 2).PutBig16(54, 10);
    MPhilipsDirectory directory(device);
    ASSERT_TRUE(directory.SetFromRecord(record.bytes));
    EXPECT_EQ(directory.GetLabel(), "Roe Richard");
    ASSERT_TRUE(directory.Expand());
    ASSERT_EQ(directory.GetChildCount(), 10);
    for (int i = 0; i < 10; ++i) {
        const auto& file = static_cast<const MPhilipsFile&>(directory.GetChild(i));
        EXPECT_EQ(file.GetLabel(), Sprintf("%03d : CT (+%d.00)", i, i));
        EXPECT_EQ(file.GetOriginalIndex(), i);
        // These blocks lie far beyond the six of this disc: listing a directory works from the
        // records alone and does not read the images.
        EXPECT_EQ(file.GetFirstBlock(), 37200 + i);
        EXPECT_EQ(file.GetSize(), 2048);
    }

    // An empty record makes no directory.
    MPhilipsDirectory empty(device);
    EXPECT_FALSE(empty.SetFromRecord(Bytes(64)));
}

// The block is 37200 + (address - 1987300) / 2 and the size is length / 2 blocks, both divided
// towards zero. Address 1987299 gives -1 / 2 = 0 and stays at 37200, while 1987297 gives -3 / 2 =
// -1 and so 37199. A length of 1 gives 0 bytes, and 1025 gives 512 blocks or 524288 bytes.
TEST(PhilipsLayout, ImagesLieWhereTheirSectorAddressAndLengthSay)
{
    const struct {
        uint32_t address;
        uint16_t length;
        int64_t block;
        int64_t size;
    } cases[] = {
        {1987300, 4, 37200, 2048}, {1987302, 1, 37201, 0},    {1987301, 1025, 37200, 524288},
        {1987299, 2, 37200, 1024}, {1987297, 3, 37199, 1024},
    };
    for (const auto& c : cases) {
        MByteLayout record(64);
        record.PutBig32(48, c.address).PutBig16(52, c.length);
        const PhilipsLayout::Image image = PhilipsLayout::ReadImage(record.bytes);
        EXPECT_EQ(image.firstBlock, c.block) << c.address;
        EXPECT_EQ(image.size, c.size) << c.length;
    }
}

// Toshiba: 1024-byte blocks, 128-byte directory records.
constexpr size_t kToshibaBlock = 1024;

/// An IS&C image: the elements behind a 50-byte prefix, big-endian.
Bytes IscImage(const std::vector<int16_t>& values, uint16_t side, std::string_view patient,
               std::string_view position)
{
    // The side is used for both dimensions, so `values` must hold side * side entries: 576 for 24
    // and 16 for 4.
    return Joined({Bytes(50), HandAcrNema::Image(AsWords(values), side, side, patient, position, true)});
}

TEST_F(ScannerDisc, ToshibaPatientsOfOneDirectoryStayApart)
{
    MByteLayout disc(12 * kToshibaBlock);
    // The directory starts at block 2 and is one block long, which gives room for 8 records of 128
    // bytes.
    disc.PutText(0, "TSB ").PutBig32(146, 2).PutBig16(150, 1);
    const auto record = [&](int index, int32_t number, std::string_view name, uint16_t flags,
                            std::vector<std::pair<uint32_t, int16_t>> extents) {
        // An extent is a 32-bit first block and a 16-bit signed length in blocks, 6 bytes
        // together, starting at byte 58 of the record.
        const size_t at = 2 * kToshibaBlock + static_cast<size_t>(index) * 128;
        disc.PutBig32(at, static_cast<uint32_t>(number)).PutText(at + 4, name).PutBig16(at + 44, flags);
        for (size_t i = 0; i < extents.size(); ++i)
            disc.PutBig32(at + 58 + 6 * i, extents[i].first)
                .PutBig16(at + 62 + 6 * i, static_cast<uint16_t>(extents[i].second));
    };
    // The first image lies in two extents apart from each other; a continuation record follows it.
    record(0, 1, "FIRST", 0, {{4, 1}, {7, 1}, {9, 0}, {10, 1}});
    // The negative number marks a continuation, which must not appear as an image of its own.
    record(1, -1, "", 0, {{9, 1}});
    record(2, 2, "SECOND", 0, {{5, 1}});
    record(3, 3, "THIRD", 0, {{6, 1}});
    // The flag ends the directory here, so neither this record nor the valid one after it is
    // listed.
    record(4, 4, "HIDDEN", 0x0010, {{8, 1}});
    record(5, 5, "NEVER", 0, {{8, 1}});

    const auto first = StoredValues(24 * 24, 1);
    const Bytes firstImage = IscImage(first, 24, "Toshiba^One", "10");
    // The image has to need its second extent: 576 values alone take 1152 bytes, more than one
    // block. If it fitted into one, a reader that ignored later extents would pass.
    ASSERT_GT(firstImage.size(), kToshibaBlock);
    disc.Put(4 * kToshibaBlock, ByteSpan(firstImage).first(kToshibaBlock));
    disc.Put(7 * kToshibaBlock, ByteSpan(firstImage).subspan(kToshibaBlock));
    const auto second = StoredValues(16, 2);
    disc.Put(5 * kToshibaBlock, IscImage(second, 4, "Toshiba^Two", "10"));
    const auto third = StoredValues(16, 3);
    // Same size as the second image but another patient, and same patient as the first image but
    // another size, so it may join neither set.
    disc.Put(6 * kToshibaBlock, IscImage(third, 4, "Toshiba^One", "12"));

    const MProbedDisc probed(disc.bytes);
    MMediumItem& volume = probed.Volume();
    EXPECT_EQ(volume.GetLabel(), "EMULATE: Toshiba Xpress/GX");
    // The slash of the label is replaced in the target name, since it would split the path.
    EXPECT_EQ(volume.GetTargetName(), "Toshiba Xpress GX");
    ASSERT_TRUE(volume.Expand());
    ASSERT_EQ(volume.GetChildCount(), 1);
    MMediumEntry& directory = volume.GetChild(0);
    ASSERT_TRUE(directory.Expand());
    EXPECT_THAT(ChildLabels(directory), ElementsAre("FIRST", "SECOND", "THIRD"));
    // Four extents were written; the third has length 0 and ends the list, so the fourth is
    // dropped although its length is positive.
    EXPECT_EQ(static_cast<const MToshibaFile&>(directory.GetChild(0)).GetExtents().size(), 2U);
    ASSERT_TRUE(volume.CreateImageSets());
    ExpectSafeTargetNames(volume);

    // The 24 x 24 image and the two 4 x 4 images of two patients make three sets.
    ASSERT_EQ(directory.GetChildCount(), 3);
    EXPECT_EQ(directory.GetChild(0).GetChildCount(), 1);
    const std::vector<MMediumFile*> files = FilesBelow(volume);
    ASSERT_EQ(files.size(), 3U);
    EXPECT_EQ(ReadDiscPixels(*files[0]), Plus(first, 1024));
    EXPECT_EQ(ReadDiscPixels(*files[1]), Plus(second, 1024));
    EXPECT_EQ(ReadDiscPixels(*files[2]), Plus(third, 1024));
    EXPECT_NE(files[1]->GetParent(), files[2]->GetParent()) << "two patients never share a set";
    EXPECT_EQ(ConvertedImage(volume, *files[0], TempPath()), Plus(first, 1024));
}

TEST(ToshibaLayout, DirectoryOfThreeBlocksIsReadAsWholeRecordsUpToAStop)
{
    // Three blocks hold 24 records, and records 16 to 23 lie in the third.
    MByteLayout directory(3 * kToshibaBlock);
    const auto record = [&](int index, int32_t number, std::string_view name, uint16_t flags,
                            std::vector<std::pair<uint32_t, int16_t>> extents) {
        const size_t at = static_cast<size_t>(index) * 128;
        directory.PutBig32(at, static_cast<uint32_t>(number)).PutText(at + 4, name).PutBig16(at + 44, flags);
        for (size_t i = 0; i < extents.size(); ++i)
            directory.PutBig32(at + 58 + 6 * i, extents[i].first)
                .PutBig16(at + 62 + 6 * i, static_cast<uint16_t>(extents[i].second));
    };
    // Extents stop at the first that is not positive, a negative length included.
    record(0, 1, "FIRST   ", 0, {{10, 1}, {12, 2}, {14, -1}, {16, 1}});
    // Eighteen continuation records push the next image into the third block. They count as kept
    // records but add no image.
    for (int index = 1; index < 19; ++index)
        record(index, -index, "", 0, {{30, 1}});
    // In the third block: extent 0 is always taken, even when it is empty.
    record(19, 2, "SECOND", 0, {{20, 1}, {21, 0}});
    record(20, 3, "THIRD", 0, {{0, 0}});
    record(21, 4, "STOP", 0x8000, {{22, 1}});
    record(22, 5, "NEVER", 0, {{23, 1}});

    const ToshibaLayout::Directory read = ToshibaLayout::ReadDirectory(directory.bytes);
    // Records 0 to 20 are kept; record 21 carries a stopping flag and is not counted.
    EXPECT_EQ(read.keptRecords, 21);
    ASSERT_EQ(read.images.size(), 3U);
    EXPECT_EQ(read.images[0].name, "FIRST");
    ASSERT_EQ(read.images[0].extents.size(), 2U);
    EXPECT_EQ(read.images[0].extents[1].firstBlock, 12);
    // The length is 2 blocks, thus 2 * 1024 bytes.
    EXPECT_EQ(read.images[0].extents[1].size, 2048);
    EXPECT_EQ(read.images[1].name, "SECOND");
    EXPECT_EQ(read.images[1].extents.size(), 1U);
    ASSERT_EQ(read.images[2].extents.size(), 1U);
    EXPECT_EQ(read.images[2].extents[0].size, 0);

    // Each stopping flag ends the directory at its record.
    for (const uint16_t flag : {0x0008, 0x0010, 0x8000}) {
        MByteLayout stopped(kToshibaBlock);
        // Record 2 is valid, so a reader that skipped the flagged record instead of stopping at it
        // would find two images.
        stopped.PutBig32(0, 1).PutBig32(128, 2).PutBig16(128 + 44, flag).PutBig32(256, 3);
        EXPECT_EQ(ToshibaLayout::ReadDirectory(stopped.bytes).images.size(), 1U) << flag;
    }
}

TEST_F(ScannerDisc, ToshibaDirectoryThatEndsAtOnceIsEmpty)
{
    MByteLayout disc(4 * kToshibaBlock);
    // The directory is placed at block 2, which is left zero. The volume still lists the
    // directory, and it is the expansion of the directory that fails.
    disc.PutText(0, "IS&C").PutBig32(146, 2).PutBig16(150, 1);
    const MProbedDisc probed(disc.bytes);
    MMediumItem& volume = probed.Volume();
    EXPECT_EQ(volume.GetLabel(), "EMULATE: Toshiba (IS&C)");
    EXPECT_EQ(volume.GetTargetName(), "Toshiba IS&C");
    ASSERT_TRUE(volume.Expand());
    EXPECT_FALSE(volume.GetChild(0).Expand());
}

// YMS: 256-byte blocks.
constexpr size_t kYmsBlock = 256;

TEST_F(ScannerDisc, YmsStudiesFindTheirImagesThroughTheDiscsFileSystem)
{
    MByteLayout disc(52 * kYmsBlock);
    // Names block 1 as the place of the chain heads, which are written next, 16 bytes apart.
    disc.PutText(0, "ODMP").PutBig32(12, 1);
    // Three chains: one to itself, and one that leads back into the first.
    disc.PutBig32(kYmsBlock + 26, 2).PutBig32(kYmsBlock + 42, 6).PutBig32(kYmsBlock + 58, 16);
    // A directory record fills one block: the block of the next record, a name at byte 6, and from
    // byte 16 on file entries of 50 bytes, each with an 8-character name, an extension and a first
    // block.
    const auto directory = [&](size_t block, uint32_t next, std::string_view name,
                               std::vector<std::tuple<std::string_view, std::string_view, uint32_t>> files) {
        const size_t at = block * kYmsBlock;
        disc.PutBig32(at, next).PutText(at + 6, name);
        for (size_t j = 0; j < files.size(); ++j) {
            const auto& [file, extension, first] = files[j];
            disc.PutText(at + 16 + 50 * j, file).PutText(at + 16 + 50 * j + 8, extension);
            disc.PutBig32(at + 16 + 50 * j + 12, first);
        }
    };
    directory(2, 0, "WR", {{"STUDY", "VR", 10}});
    // The record names itself as its successor, so a reader must remember visited blocks or it
    // would never finish.
    directory(6, 6, "IMAGEDIR", {{"SERIES0", "IH", 20}, {"SERIES1", "IH", 24}, {"SINGLE", "IH", 28}});
    directory(16, 2, "PIXELS", {{"DATA", "PX", 40}});

    const auto study = [&](size_t block, std::string_view name, std::string_view headerFile) {
        const size_t at = block * kYmsBlock;
        // The number at byte 218 counts image headers per file, not per study: it is 1 here, yet
        // "Head Study" lists two images, one from SERIES0 and one from SERIES1.
        disc.PutText(at, "!STD").PutText(at + 54, name).PutBig16(at + 218, 1).PutText(at + 226, headerFile);
    };
    // The reference runs together directory, file stem and extension. The stem "SERIES" has to
    // lead to SERIES0 and SERIES1, whereas "SINGLE" matches its file without a number.
    study(10, "Head Study          ", "IMAGEDIRSERIESIH");
    study(12, "../x                ", "IMAGEDIRSINGLEIH");

    std::vector<std::vector<int16_t>> images;
    const auto header = [&](size_t block, uint32_t pixelBlock, float position) {
        const size_t at = block * kYmsBlock;
        disc.PutText(at, "!IMG").PutBigFloat(at + 84, position).PutText(at + 150, "IM");
        // The pixel reference names directory, file and extension, and the block number counts
        // from the start of that file. DATA starts at block 40, so pixelBlock 4 means block 44.
        disc.PutText(at + 554, "PIXELS  DATA    PX").PutBig32(at + 572, pixelBlock);
        const std::vector<int16_t> values = StoredValues(12, static_cast<int>(block));
        // The reader's image header: 4 x 3 values of 0.5 mm.
        disc.PutBig16(at + 416, 4).PutBig16(at + 418, 3).PutBigFloat(at + 420, 0.5F).PutText(at + 200, "0");
        Bytes codes;
        // Writes two bytes per value, high byte first, so 12 values give the 24 bytes recorded as
        // the length.
        for (const int16_t value : values)
            codes.insert(codes.end(), {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
        disc.PutBig32(at + 538, static_cast<uint32_t>(codes.size()));
        disc.Put((40 + pixelBlock) * kYmsBlock, codes);
        images.push_back(values);
    };
    // The calls follow the order in which the files are listed later, because images[i] is
    // compared with files[i].
    header(20, 0, 12.5F);
    header(24, 4, 14.5F);
    header(28, 8, -2);

    const MProbedDisc probed(disc.bytes);
    MMediumItem& volume = probed.Volume();
    EXPECT_EQ(volume.GetLabel(), "EMULATE: GE YMS");
    ASSERT_TRUE(volume.Expand());
    EXPECT_THAT(ChildLabels(volume), ElementsAre("Head Study", "../x"));
    ExpectSafeTargetNames(volume);
    ASSERT_TRUE(volume.GetChild(0).Expand());
    EXPECT_THAT(ChildLabels(volume.GetChild(0)), ElementsAre("IM (+12.50)", "IM (+14.50)"));
    ASSERT_TRUE(volume.CreateImageSets());
    ExpectSafeTargetNames(volume);

    const std::vector<MMediumFile*> files = FilesBelow(volume);
    ASSERT_EQ(files.size(), 3U);
    for (size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(ReadDiscPixels(*files[i]), Plus(images[i], 1000)) << i;
        // The index counts within one header file, and each file here holds a single header.
        EXPECT_EQ(files[i]->GetOriginalIndex(), 0);
    }
    EXPECT_EQ(ConvertedImage(volume, *files[2], TempPath()), Plus(images[2], 1000));
}

TEST_F(ScannerDisc, YmsImageHeadersFollowEachOtherEveryFourBlocks)
{
    MByteLayout disc(64 * kYmsBlock);
    disc.PutText(0, "ODMP").PutBig32(12, 1).PutBig32(kYmsBlock + 26, 2);
    // One chain of two directory records: "WR" with the study file, "IMAGEDIR" with two image-header
    // files and the pixel file.
    disc.PutBig32(2 * kYmsBlock, 6).PutText(2 * kYmsBlock + 6, "WR");
    disc.PutText(2 * kYmsBlock + 16, "STUDY   VR").PutBig32(2 * kYmsBlock + 28, 10);
    const size_t images = 6 * kYmsBlock;
    disc.PutText(images + 6, "IMAGEDIR");
    disc.PutText(images + 16, "SERIES0 IH").PutBig32(images + 28, 20);
    disc.PutText(images + 66, "SERIES1 IH").PutBig32(images + 78, 40);
    disc.PutText(images + 116, "PIX     PX").PutBig32(images + 128, 60);
    disc.PutText(10 * kYmsBlock, "!STD").PutText(10 * kYmsBlock + 54, "Study");
    // Three headers are expected in each header file, at blocks 20, 24 and 28 for SERIES0 and from
    // block 40 on for SERIES1.
    disc.PutBig16(10 * kYmsBlock + 218, 3).PutText(10 * kYmsBlock + 226, "IMAGEDIRSERIESIH");
    const auto header = [&](size_t block, std::string_view name, float position, uint32_t pixelBlock) {
        const size_t at = block * kYmsBlock;
        disc.PutText(at, "!IMG").PutBigFloat(at + 84, position).PutText(at + 150, name);
        disc.PutBig32(at + 538, 8).PutText(at + 554, "IMAGEDIRPIX     PX").PutBig32(at + 572, pixelBlock);
    };
    header(20, "A0", 0, 0);
    header(24, "A1", 1, 1);
    header(28, "A2", 2, 2);
    header(40, "B0", 3, 3);
    // Not an image header: the rest of this file is not read, though it holds one more.
    disc.PutText(44 * kYmsBlock, "!IMX");
    // Would be the third header of SERIES1. It must stay out of the listing because the broken
    // mark before it ends the file.
    header(48, "B2", 5, 0);

    const MProbedDisc probed(disc.bytes);
    MMediumItem& volume = probed.Volume();
    ASSERT_TRUE(volume.Expand());
    ASSERT_EQ(volume.GetChildCount(), 1);
    MMediumEntry& study = volume.GetChild(0);
    EXPECT_EQ(static_cast<MMediumItem&>(study).GetSourcePath(), "IMAGEDIR.SERIES0.IH");
    ASSERT_TRUE(study.Expand());
    EXPECT_THAT(ChildLabels(study), ElementsAre("A0 (+0.00)", "A1 (+1.00)", "A2 (+2.00)", "B0 (+3.00)"));
    std::vector<int> indexes;
    std::vector<int64_t> pixelBlocks;
    for (const auto& child : study.GetChildren()) {
        const auto& file = static_cast<const MYmsFile&>(*child);
        indexes.push_back(file.GetOriginalIndex());
        pixelBlocks.push_back(file.GetPixelPiece().firstBlock);
    }
    // The index starts again at 0 for B0, the first header of the second file.
    EXPECT_THAT(indexes, ElementsAre(0, 1, 2, 0));
    // PIX starts at block 60, and the headers add 0, 1, 2 and 3 to it.
    EXPECT_THAT(pixelBlocks, ElementsAre(60, 61, 62, 63));
}

TEST_F(ScannerDisc, YmsDiscWithoutChainsHasNoStudies)
{
    MByteLayout disc(4 * kYmsBlock);
    // Block 1 is named as the place of the chain heads but holds none, so the disc is recognised
    // and yet cannot be expanded.
    disc.PutText(0, "ODMP").PutBig32(12, 1);
    const MProbedDisc probed(disc.bytes);
    EXPECT_EQ(probed.Volume().GetLabel(), "EMULATE: GE YMS");
    EXPECT_FALSE(probed.Volume().Expand());
}

TEST_F(ScannerDisc, TheProbeTriesPhilipsBeforeTheOtherFamilies)
{
    struct Case {
        const char* family;
        std::function<void(MByteLayout&)> mark;
    };
    const Case cases[] = {
        {"Siemens", [](MByteLayout& disc) { disc.PutText(0, "VOL1").PutText(1024, "VOL2"); }},
        {"Toshiba (IS&C)", [](MByteLayout& disc) { disc.PutText(0, "IS&C"); }},
        {"GE YMS", [](MByteLayout& disc) { disc.PutText(0, "ODMP"); }},
    };
    for (const Case& c : cases) {
        // The disc must reach past block 124, where the Philips label goes.
        MByteLayout disc(130 * 1024);
        c.mark(disc);
        EXPECT_EQ(MProbedDisc(disc.bytes).Volume().GetLabel(), std::string("EMULATE: ") + c.family);
        // The mark of the other family stays in place, so both now match and the order of the
        // probe alone decides the result.
        disc.PutText(124 * 1024, "VOL1CT-WXS");
        EXPECT_EQ(MProbedDisc(disc.bytes).Volume().GetLabel(), "EMULATE: Philips") << c.family;
    }
}

TEST_F(ScannerDisc, MarksThatAreNearlyRightLeaveTheDiscUnknown)
{
    struct Case {
        const char* name;
        size_t offset;
        std::string_view mark;
    };
    // Case matters for the Philips and YMS marks, in contrast to the Siemens labels. The Toshiba
    // mark is four characters long with its blank, and "VOL1" needs "VOL2" in the next block.
    const Case cases[] = {
        {"Philips label in lower case", 124 * 1024, "vol1ct-wxs"},
        {"Siemens without its second label", 0, "VOL1"},
        {"Toshiba mark without its blank", 0, "TSB_"},
        {"YMS header in lower case", 0, "odmp"},
    };
    for (const Case& c : cases) {
        MByteLayout disc(130 * 1024);
        disc.PutText(c.offset, c.mark);
        const MProbedDisc probed(disc.bytes);
        EXPECT_EQ(probed.Volume().GetLabel(), "EMULATE : Unknown medium") << c.name;
    }
}

} // namespace
