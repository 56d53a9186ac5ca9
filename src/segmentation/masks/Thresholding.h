#pragma once

#include "segmentation/masks/MMaskVolume.h"

class MGreyTable;
class MImageBuffer16;
class MImageVolume;

// From images to masks. This works on display levels, so the result depends on the window that the images
// were loaded with.

/// Makes the pixels from `low` to `high` the only voxels with these bits in slice z.
void ThresholdSliceToMask8(const MImageBuffer8& image, MMaskVolume& masks, int z, uint8_t low, uint8_t high,
                           MaskBits bits);
/// The same for every slice whose skip flag, if it has one, is not 1.
void ThresholdVolumeToMask(const MImageVolume& images, MMaskVolume& masks, uint8_t low, uint8_t high,
                           MaskBits bits, std::span<const uint8_t> skipFlags = {});
/// Gives a mask these grey-value thresholds and makes its voxels anew from them.
void ApplyThresholds(const MImageVolume& images, const MGreyTable& greyTable, MMaskVolume& masks, int index,
                     MThresholds thresholds);

// From masks back to images: the grey values of slice z are changed in place, just enough for a fixed level
// to part the mask from the rest while the grey values still place the border between the pixels.

/// Where the rows of such an image come from.
enum class LevelRows {
    /// Rendered from the image volume, so in the tilt state of the masks.
    AsInVolume,
    /// Loaded from an image file (MPeloryProjectInfo::LoadSliceImage), so untilted whatever the masks are.
    Untilted
};

inline constexpr int kNoUpperThreshold = 0xFFFF;
/// MaskToLevelImage16Centered() leaves the mask at or above this, and all else below.
inline constexpr int kMaskLevel = 2048;

/// Afterwards exactly the mask's pixels lie from `low`, which must be at least 1, to `high`.
void MaskToLevelImage16(MImageBuffer16& image, const MMaskVolume& masks, int z, int low, int high,
                        MaskBits bits, LevelRows rows = LevelRows::AsInVolume);
/// Folds both thresholds onto kMaskLevel: a voxel lies above or below it by the distance of its grey value
/// from the nearer threshold, on the side that the mask gives it, so that a mask drawn against the grey
/// values still has its border half-way between its voxels and their neighbours.
void MaskToLevelImage16Centered(MImageBuffer16& image, const MMaskVolume& masks, int z, int low, int high,
                                MaskBits bits, LevelRows rows = LevelRows::AsInVolume);
/// Wraps around at 16 bits.
void AddToImage16(MImageBuffer16& image, int value);
