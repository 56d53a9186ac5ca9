/*
 * Opens arbitrary bytes as a 3dd volume, reads its first slices and places the labels on each
 * slice that could be read. The seed is a small volume with one label, written by the test support
 * and read back.
 */
#include "fuzz/FuzzTarget.h"
#include "layers/support/TestVolume.h"
#include "support/Sandbox.h"

namespace {

/// Larger slices only take longer.
constexpr int kMostPixels = 1 << 16;
constexpr int kMostSlices = 8;

void ReadVolume(ByteSpan input)
{
    WriteBytes(TempPath("input.3dd"), input);
    M3ddFile file;
    if (!file.Open(TempPath("input.3dd")))
        return;
    const Vec3i size = file.GetHeader().size;
    MImageBuffer32 image;
    for (int slice = 0; size.x * size.y <= kMostPixels && slice < std::min(size.z, kMostSlices); ++slice) {
        // A slice that cannot be read is passed over and the next one is still tried.
        if (const std::optional<float> position = file.ReadSlice(image, slice))
            file.GetLabelPlacement().PlaceLabels(file.GetLabels(), *position);
    }
}

std::vector<Bytes> MakeSeeds()
{
    const TestVolume volume{
        .header = {.size = {24, 20, 2}, .pixelSize = 1},
        .grey =
            [](Vec3d point) {
                // 2000 at the centre, falling by 150 per unit of distance: ten units away it is
                // 500.
                return 2000 - 150 * Length(point - Vec3d{9, 8, 0});
            },
        .labels = {{.text = "L1", .start = {600, 600}, .end = {1800, 600}, .highestZ = 1}}};
    if (!volume.Write(TempPath("seed.3dd")))
        return {};
    return {ReadBytes(TempPath("seed.3dd"))};
}

const FuzzTarget g_target("3dd", ReadVolume, MakeSeeds);

} // namespace
