#pragma once

#include "contours/model/MExtents.h"
#include "contours/rings/MSortedList.h"

#include <map>

/// Where a part's layer lies in its file and in the plane.
struct MPartLayer {
    int64_t position = 0;
    MExtents extents;
};

/// One height at which parts have layers.
struct MTarnLayerEntry {
    /// In units of 0.0001 mm.
    int32_t height = 0;
    /// By the part's slot; a part without a layer at this height is not here.
    std::map<int, MPartLayer> parts;

    [[nodiscard]] bool HasLayer(int slot) const { return parts.contains(slot); }
};

[[nodiscard]] inline int CompareLayerHeight(const MTarnLayerEntry& key, const MTarnLayerEntry& entry)
{
    return (key.height > entry.height) - (key.height < entry.height);
}

/// By ascending height.
using MTarnLayerList = MSortedList<MTarnLayerEntry, CompareLayerHeight>;
