/*
 * Checks the image buffers in both forms, plain pixels and packed rows. Compress and Decompress
 * convert between the forms, GetRow unpacks one row by itself, and Read and Write move the body
 * through a stream. Packed bytes are compared exactly, and hand-written rows with errors show
 * where unpacking must stop.
 */
#include "imaging/pixels/MCompressedImage.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

using Values = std::vector<uint16_t>;

Values PixelsOf(MCompressedImage& image)
{
    return {image.GetData().begin(), image.GetData().end()};
}

Bytes PackedBody(const MCompressedImage& image)
{
    MMemoryStream stream;
    EXPECT_TRUE(image.Write(stream, Compression::Packed));
    return stream.CopyBytes();
}

/// The body of an image whose only row has these bytes.
Bytes BodyOfRow(Bytes row)
{
    // The length goes in front, low byte first, and leaves out the zero byte that pads an odd row:
    // 11 bytes become 2 + 11 + 1 = 14. The zero high byte limits this helper to rows under 256
    // bytes.
    const size_t length = row.size();
    row.insert(row.begin(), {static_cast<uint8_t>(length), 0});
    row.resize(row.size() + length % 2);
    return row;
}

bool ReadBody(MImageBuffer& image, ByteSpan body, int columns, int rows, Compression compression)
{
    MMemoryStream stream(body);
    return image.Read(stream, columns, rows, compression);
}

} // namespace

TEST(PlainImage, KeepsItsPixelsOnlyForTheSameSize)
{
    MImageBuffer32 image(3, 2);
    // The fraction is cut off, not rounded, so -2.9 is stored as -2.
    image.SetValue(-2.9F, 1);
    image.At(0, 2) = 7;
    image.Flip();
    // A refused size must leave the pixels as they are, and so must asking for the present size
    // again.
    EXPECT_FALSE(image.Allocate(0, 2));
    EXPECT_TRUE(image.Allocate(3, 2));
    EXPECT_THAT(image.Detach(), ElementsAre(7, 0, 0, 0, 0, -2));

    image.Attach({1, 2, 3, 4, 5, 6}, 3, 2);
    // Six pixels as before, but in another shape, so they are cleared.
    EXPECT_TRUE(image.Allocate(2, 3));
    EXPECT_THAT(image.Detach(), testing::Each(0));
}

TEST(CompressedImage, PacksRowsIntoTheStoredCodes)
{
    // A packed row opens with its first and last used column, each marked 0xC0. After that, 0xC0 n
    // jumps to column n, 0x80 n announces n signed one-byte differences, and other codes are whole
    // values, high byte first: 300 is 1, 44. A lone small difference, as from 100 to 101, is
    // written as a whole value, which takes two bytes where a run of one would take three.
    const struct {
        Values values;
        int low;
        Bytes row;
        Values unpacked;
    } cases[] = {
        {{5, 9, 0}, 10, {}, {0, 0, 0}},
        {{5, 300, 0}, 10, {0xC0, 1, 0xC0, 1, 1, 44}, {0, 300, 0}},
        {{100, 101, 103, 106}, 0, {0xC0, 0, 0xC0, 3, 0, 100, 0x80, 3, 1, 2, 3}, {100, 101, 103, 106}},
        {{100, 101}, 0, {0xC0, 0, 0xC0, 1, 0, 100, 0, 101}, {100, 101}},
        // 127 still fits a byte, and 128 does not in either direction.
        {{200, 327, 200, 72, 200},
         0,
         {0xC0, 0, 0xC0, 4, 0, 200, 0x80, 2, 127, 0x81, 0, 72, 0, 200},
         {200, 327, 200, 72, 200}},
        {{100, 3, 0xFFFF, 101}, 10, {0xC0, 0, 0xC0, 3, 0, 100, 0xC0, 3, 0, 101}, {100, 0, 0, 101}},
        // Only values that neither start a row nor follow a gap are limited.
        {{5000, 5000, 0, 5000},
         1,
         {0xC0, 0, 0xC0, 3, 0x13, 0x88, 0x0F, 0xFF, 0xC0, 3, 0x13, 0x88},
         {5000, 4095, 0, 5000}},
    };
    for (const auto& [values, low, row, unpacked] : cases) {
        MCompressedImage image;
        image.Attach(values, 1, static_cast<int>(values.size()));
        ASSERT_TRUE(image.Compress(low, 4095));
        EXPECT_EQ(PackedBody(image), BodyOfRow(row));
        ASSERT_TRUE(image.Decompress());
        EXPECT_EQ(PixelsOf(image), unpacked);
    }
}

TEST(CompressedImage, PacksNoGreyValueAboveTwelveBits)
{
    MCompressedImage image;
    image.Attach({5000, 0xFFF0, 6000, 250, 100}, 1, 5);
    // 5000 and 6000 come back as 4095, while 0xFFF0 ends as 0, like the 100 below the threshold.
    // The returned range covers what was kept.
    EXPECT_EQ(image.CompressGreyValues(200), (MGreyRange{250, 4095}));
    ASSERT_TRUE(image.Decompress());
    EXPECT_THAT(PixelsOf(image), ElementsAre(4095, 0, 4095, 250, 0));
}

TEST(CompressedImage, GivesRowsInAnyOrderAndFlipsThemPacked)
{
    MCompressedImage image;
    image.Attach({0, 11, 12, 13, 0, 0, 0, 0, 900, 0, 30, 0}, 3, 4);
    ASSERT_TRUE(image.Compress(1, 4095));
    image.FlipRows();

    // A row comes as the span between its first and last used pixel. 0, 11, 12, 13 gives three
    // values from column 1, and 900, 0, 30, 0 keeps its inner zero but loses the last.
    EXPECT_EQ(image.GetRow(2)->first, 1);
    EXPECT_THAT(image.GetRow(2)->values, ElementsAreArray({11, 12, 13}));
    EXPECT_THAT(image.GetRow(0)->values, ElementsAreArray({900, 0, 30}));
    // An empty row is a result without values; a row outside the image gives no result.
    EXPECT_TRUE(image.GetRow(1)->values.empty());
    EXPECT_FALSE(image.GetRow(3));
}

TEST(CompressedImage, RefusesBrokenRows)
{
    const Bytes rows[] = {
        {0xC0, 0},                               // half a head
        {0x80, 0, 0xC0, 0, 0, 1},                // a head without its marks
        {0xC0, 2, 0xC0, 1, 0, 1},                // first behind last
        {0xC0, 4, 0xC0, 4, 0, 1},                // last outside the image
        {0xC0, 0, 0xC0, 1, 0, 1},                // too few codes
        {0xC0, 0, 0xC0, 3, 0, 1, 0x80, 3, 1},    // too few differences
        {0xC0, 1, 0xC0, 2, 0, 1, 0xC0, 0, 0, 1}, // a gap that runs backwards
    };
    for (const Bytes& row : rows) {
        MCompressedImage image;
        // Reading succeeds, because the row length agrees with the body. The broken codes show
        // when the row is unpacked, and a failed Decompress must leave no half-filled pixels.
        ASSERT_TRUE(ReadBody(image, BodyOfRow(row), 4, 1, Compression::Packed));
        EXPECT_FALSE(image.GetRow(0));
        EXPECT_FALSE(image.Decompress());
        EXPECT_FALSE(image.HasCache());
    }
}

TEST(CompressedImage, CutsOffCodesThatOverrunTheRow)
{
    MCompressedImage image;
    // The run announces four differences, but the row ends at column 2. Column 1 gets 7, column 2
    // gets 8, and the rest are dropped.
    const Bytes body = BodyOfRow({0xC0, 1, 0xC0, 2, 0, 7, 0x80, 4, 1, 1, 1, 1});
    ASSERT_TRUE(ReadBody(image, body, 4, 1, Compression::Packed) && image.Decompress());
    EXPECT_THAT(PixelsOf(image), ElementsAre(0, 7, 8, 0));
}

TEST(CompressedImage, KeepsNothingOfThePreviousImageAfterAShortRead)
{
    for (const Compression compression : {Compression::Plain, Compression::Packed}) {
        MCompressedImage image;
        image.Attach({1, 2, 3, 4}, 2, 2);
        ASSERT_TRUE(image.Compress(0, 4095));
        // Six bytes are too few either way: four plain pixels need eight, and the first packed row
        // claims six bytes when four are left.
        EXPECT_FALSE(ReadBody(image, Bytes{6, 0, 6, 0, 0xC0, 0}, 2, 2, compression));
        EXPECT_FALSE(image.HasCache() || image.IsCompressed() || image.GetRow(0));
    }
}
