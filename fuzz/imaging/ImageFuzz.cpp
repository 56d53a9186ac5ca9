/*
 * Reads compressed images from arbitrary bytes, either as bare packed rows in memory or as an
 * image file in the sandbox. Both ways end in UseImage, which aborts when two ways of unpacking
 * the same image disagree.
 */
#include "fuzz/FuzzTarget.h"
#include "imaging/files/MImageFile.h"
#include "imaging/support/TestScan.h"
#include "support/Sandbox.h"

namespace {

// The packed rows are read with this size given from outside, so the seed must be made with the
// same numbers.
constexpr int kColumns = 12;
constexpr int kRows = 6;

TestScan SeedScan(bool packed)
{
    // The grey wraps at 700: x = 3, y = 0 gives 540, but x = 4 gives 960 - 700 = 260.
    return {.columns = kColumns,
            .rows = kRows,
            .positions = {0},
            .packed = packed,
            .lowestKept = 100,
            .grey = [](Vec3d point) { return std::fmod(point.x * point.x * 60 + point.y * 90, 700); }};
}

void UseImage(MCompressedImage& image)
{
    MImageVolume volume;
    MGreyRange range;
    volume.Allocate(image.GetColumns(), image.GetRows(), 1);
    // The result is taken before the flip and compared after it, so flipping must not change
    // whether the rows unpack.
    const bool isStored = volume.SetSlice(0, image, {}, range);
    image.FlipRows();
    if (image.IsCompressed() && image.Decompress() != isStored)
        std::abort();
}

void ReadPackedRows(ByteSpan input)
{
    MMemoryStream stream(input);
    MCompressedImage image;
    if (image.Read(stream, kColumns, kRows, Compression::Packed))
        UseImage(image);
}

std::vector<Bytes> MakePackedRowSeeds()
{
    MMemoryStream stream;
    if (!SeedScan(true).MakeImage(0).Write(stream, Compression::Packed))
        return {};
    return {stream.CopyBytes()};
}

void ReadImageFile(ByteSpan input)
{
    WriteBytes(TempPath("input.img"), input);
    MCompressedImage image;
    if (MImageFile().Load(TempPath("input.img"), image))
        UseImage(image);
}

std::vector<Bytes> MakeImageFileSeeds()
{
    std::vector<Bytes> seeds;
    for (const bool packed : {false, true})
        seeds.push_back(ReadBytes(SeedScan(packed).WriteImageFiles(TempPath()).front()));
    return seeds;
}

const FuzzTarget g_packedRows("packed-rows", ReadPackedRows, MakePackedRowSeeds);
const FuzzTarget g_imageFile("image-file", ReadImageFile, MakeImageFileSeeds);

} // namespace
