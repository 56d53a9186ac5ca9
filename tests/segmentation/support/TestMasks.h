#pragma once

#include "imaging/support/TestScan.h"
#include "segmentation/masks/MMaskVolume.h"

/// Empty masks that fit the images, with their slice index and tilt state.
[[nodiscard]] MMaskVolumeRef MakeEmptyMasks(const MImageVolume& images);
/// The same with mask 0 thresholded, for images that were loaded with the default window.
[[nodiscard]] MMaskVolumeRef MakeThresholdedMasks(const MImageVolume& images,
                                                  MThresholds thresholds = {TestScan::kSurfaceGrey,
                                                                            kMaxGreyValue});
/// Empty masks without images, in which logical and physical slices are the same.
[[nodiscard]] MMaskVolumeRef MakeEmptyMasks(Vec3i extent);

/// Adds the voxels of a box, which must lie in the volume.
void AddBox(MMaskVolume& masks, const MMaskBox& box, MaskBits bits);
/// The bits of every voxel, x fastest and z slowest.
[[nodiscard]] std::vector<MaskBits> ToVoxelArray(const MMaskVolume& masks);

/// The bytes of an old ".seg" file with the runs of these untilted masks.
[[nodiscard]] std::vector<uint8_t> MakeOldSegmentationFile(const MMaskVolume& masks, bool bigEndian = false,
                                                           const std::string& version = "2.100");
