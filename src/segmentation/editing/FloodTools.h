#pragma once

#include "segmentation/masks/MMaskVolume.h"

enum class FloodTool { RegionGrowing, CavityFill };

struct MFloodOutcome {
    FloodResult result = FloodResult::NotRun;
    /// The flood went into the first free slot, which is not in use yet. The caller announces the new mask,
    /// which takes the slot into use, and then calls InheritSourceThresholds().
    std::optional<int> newMask;
};

/// Runs a tool between the table's source and target masks, with its progress text and its warnings. A flood
/// that ran out of memory says so in its result and leaves the telling to the caller, who may undo it.
/// `click` is in voxels with a logical slice; `view` is nothing for a view that is not square to an axis.
[[nodiscard]] MFloodOutcome FloodAtClick(MMaskVolume& masks, FloodTool tool, Vec3f click,
                                         std::optional<MaskPlane> view);

/// Makes a mask count as thresholded like the source mask.
void InheritSourceThresholds(MMaskTable& masks, int index);
