#pragma once

#include "scene/image/IVParImageSeg3D.h"

#include <optional>

// How a slice lies among the axes of the volume: 0 for columns, 1 for rows and 2 for logical slices.

/// The axes of a slice across one axis.
struct MSliceAxes {
    int across = 0;
    /// Along the rows of its picture.
    int horizontal = 0;
    int vertical = 0;
};

/// The axes of a resampled plane.
struct MPlaneAxes {
    /// The axis that lies in the plane.
    int contained = 0;
    /// Of the other two, the one along which the plane's line passes more voxels.
    int dominant = 0;
    int minor = 0;

    /// Whether the line runs up the picture instead of along its rows.
    [[nodiscard]] bool IsLineVertical() const { return contained == 0; }
};

/// Nothing for a resampled plane.
[[nodiscard]] std::optional<MSliceAxes> GetSliceAxes(SliceKind kind);
/// Nothing for any other kind than a resampled plane, and for one that contains no axis.
[[nodiscard]] std::optional<MPlaneAxes> GetPlaneAxes(const IVParImageSeg3D& parameter);
