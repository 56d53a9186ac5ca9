#pragma once

#include "core/geometry/Vec.h"

// Headings in the xy-plane, in degrees: 0 points along -y and 90 along -x.

[[nodiscard]] Vec2f AngleToDirection2D(float angle);

/// From -180 up to 180. A z component tilts the vector away from the y axis too; a zero vector gives 0.
[[nodiscard]] float VectorAngleToY(Vec3f vector);

/// The heading from a to b.
[[nodiscard]] inline float SegmentAngleToY(const Vec3f& a, const Vec3f& b)
{
    return VectorAngleToY(b - a);
}
