#include "scene/image/SliceAxes.h"

namespace {

/// A normal whose component is smaller stands square on that axis.
constexpr float kSquareTolerance = 0.001f;

/// In the order in which they are tried; of two equally fast axes, the first dominates.
constexpr MPlaneAxes kPlaneFamilies[] = {{2, 0, 1}, {1, 0, 2}, {0, 2, 1}};

} // namespace

std::optional<MSliceAxes> GetSliceAxes(SliceKind kind)
{
    switch (kind) {
    case SliceKind::Axial:
        return MSliceAxes{2, 0, 1};
    case SliceKind::Sagittal:
        return MSliceAxes{0, 1, 2};
    case SliceKind::Coronal:
        return MSliceAxes{1, 0, 2};
    default:
        return std::nullopt;
    }
}

std::optional<MPlaneAxes> GetPlaneAxes(const IVParImageSeg3D& parameter)
{
    if (parameter.kind != SliceKind::Resampled)
        return std::nullopt;

    const MSlicePlane& plane = parameter.plane;
    for (MPlaneAxes axes : kPlaneFamilies) {
        // A plane may contain two axes. What counts then is the one that it is drawn out along.
        if (std::abs(plane.normal[axes.contained]) < kSquareTolerance && plane.size[axes.contained] != 0) {
            if (std::abs(plane.direction[axes.minor]) > std::abs(plane.direction[axes.dominant]))
                std::swap(axes.dominant, axes.minor);
            return axes;
        }
    }
    return std::nullopt;
}
