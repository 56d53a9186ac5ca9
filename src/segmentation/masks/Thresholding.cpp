#include "segmentation/masks/Thresholding.h"

#include "core/feedback/MProgressMonitor.h"
#include "imaging/pixels/MByteTable.h"
#include "imaging/pixels/MGreyTable.h"
#include "imaging/volume/MImageVolume.h"

namespace {

constexpr int kMaxLevelValue = 0xFFFF;

/// Replaces every pixel by `inside(value)` or `outside(value)`.
template <class Inside, class Outside>
void MapByMask(MImageBuffer16& image, const MMaskVolume& masks, int z, MaskBits bits, LevelRows rows,
               Inside inside, Outside outside)
{
    const int width = image.GetColumns();
    for (int y = 0; y < image.GetRows(); ++y) {
        uint16_t* pixels = image.GetRow(y).data();
        int column = 0;
        const auto mapUpTo = [&](int end, auto map) {
            for (end = std::min(end, width); column < end; ++column)
                pixels[column] = static_cast<uint16_t>(map(pixels[column]));
        };
        const MMaskRow& row = rows == LevelRows::Untilted ? masks.GetUntiltedRow(y, z) : masks.GetRow(y, z);
        for (const MMaskRun& run : row.GetRuns()) {
            if (run.HasAny(bits)) {
                mapUpTo(run.x0, outside);
                mapUpTo(run.x1 + 1, inside);
            }
        }
        mapUpTo(width, outside);
    }
}

} // namespace

void ThresholdSliceToMask8(const MImageBuffer8& image, MMaskVolume& masks, int z, uint8_t low, uint8_t high,
                           MaskBits bits)
{
    const Vec3i extent = masks.GetExtent();
    if (z < 0 || z >= extent.z)
        return;
    masks.ClearBitsInSlice(bits, z);
    std::vector<MMaskRun> runs;
    for (int y = 0; y < std::min(image.GetRows(), extent.y); ++y) {
        FindRunsInRange(image.GetRow(y).first(std::min(image.GetColumns(), extent.x)), low, high, bits, runs);
        masks.EditRow(y, z).MergeOr(runs);
    }
}

void ThresholdVolumeToMask(const MImageVolume& images, MMaskVolume& masks, uint8_t low, uint8_t high,
                           MaskBits bits, std::span<const uint8_t> skipFlags)
{
    const MByteTable identity;
    MImageBuffer8 slice(images.GetRows(), images.GetWidth());
    const MProgressPass pass(0, images.GetSliceCount(), "Calculating thresholds");
    for (int z = 0; z < images.GetSliceCount(); ++z) {
        if (z >= std::ssize(skipFlags) || skipFlags[z] != 1) {
            images.RenderSliceRows(z, slice.GetData(), identity);
            ThresholdSliceToMask8(slice, masks, z, low, high, bits);
        }
        pass.Step();
    }
}

void ApplyThresholds(const MImageVolume& images, const MGreyTable& greyTable, MMaskVolume& masks, int index,
                     MThresholds thresholds)
{
    const MProgressTask task("Thresholding all slices");
    masks.GetMaskForEdit(index).SetThresholds(thresholds.low, thresholds.high);
    ThresholdVolumeToMask(images, masks, greyTable.ToDisplay(thresholds.low),
                          greyTable.ToDisplay(thresholds.high), masks.GetMaskBit(index));
}

void MaskToLevelImage16(MImageBuffer16& image, const MMaskVolume& masks, int z, int low, int high,
                        MaskBits bits, LevelRows rows)
{
    MapByMask(
        image, masks, z, bits, rows, [=](int value) { return value < low ? low : std::min(value, high); },
        [=](int value) { return value >= low && value <= high ? low - 1 : value; });
}

void MaskToLevelImage16Centered(MImageBuffer16& image, const MMaskVolume& masks, int z, int low, int high,
                                MaskBits bits, LevelRows rows)
{
    // How far the value lies inside the nearer threshold; below 0 outside them.
    const auto depth = [=](int value) { return std::min(value - low, high - value); };
    // A voxel whose grey value agrees with its side of the mask lies as far from the level as its value lies
    // from the threshold, so that the border runs where the grey values cross it. One that the mask has
    // taken against its grey value (drawn, filled or erased) is mirrored to its side, so that between two
    // such neighbours the border runs half-way, on the faces of the mask's voxels, and not through the
    // middle of its outer voxels.
    MapByMask(
        image, masks, z, bits, rows,
        [=](int value) { return std::min(kMaskLevel + std::abs(depth(value)), kMaxLevelValue); },
        [=](int value) {
            const int d = depth(value);
            return std::max(d < 0 ? kMaskLevel + d : kMaskLevel - 1 - d, 0);
        });
}

void AddToImage16(MImageBuffer16& image, int value)
{
    for (uint16_t& pixel : image.GetData())
        pixel = static_cast<uint16_t>(pixel + value);
}
