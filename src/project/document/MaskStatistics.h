#pragma once

#include "project/ProjectDialogs.h"
#include "segmentation/masks/MMaskVolume.h"

/// Reads the grey values under a mask from the image files. Voxels that the tilt correction has added lie in
/// no file and do not count. Nothing, and a message, when a file cannot be read.
[[nodiscard]] std::optional<MMaskStatistics> MeasureMask(const MMaskVolume& masks, MaskBits bits,
                                                         const MPeloryProjectInfo& project);
