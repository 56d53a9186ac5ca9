#pragma once

#include "contours/model/MContourSet.h"
#include "contours/model/MHatchSet.h"

/// One layer of a build, in units of 0.0001 mm.
struct MSliceLayer {
    int32_t z = 0;
    MContourSet contours;
    MHatchSet hatches;
    /// Around contours and hatches, as of the last UpdateExtents() or move.
    MExtents extents;

    /// Empties both sets and puts the layer at height 0. The layer's own extents stay.
    void Clear();
    void UpdateExtents();

    /// Turns the layer counter-clockwise.
    void Transform(Vec2i centre, float degrees);
    void Translate(Vec2i offset);
    void Scale(Vec2i centre, float factorX, float factorY);
    void MirrorY(int32_t axis);

    /// Sorts segments, which are pairs of points. A chain of them that closes becomes a contour; every
    /// other chain, and every stretch of loose segments, becomes a hatch record of the type.
    void AddSegments(std::span<const Vec2i> segments, int16_t type);
    /// Turns every chain of hatch segments into a marked contour, in front of the others.
    void HatchesToContours();
};
