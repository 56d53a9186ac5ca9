#pragma once

#include "core/geometry/Vec.h"

struct MCentroidNormal {
    Vec3f centroid;
    /// Of unit length and right-handed about a, b, c; zero when the triangle has no area.
    Vec3f normal;
};

[[nodiscard]] MCentroidNormal TriangleCentroidNormal(Vec3f a, Vec3f b, Vec3f c);

struct MCentreRadius {
    Vec3f centre;
    float radius = 0;
};

/// Points on one line give a finite but meaningless circle; their triangle's normal is zero.
[[nodiscard]] MCentreRadius CircleThroughThreePoints(Vec3f p1, Vec3f p2, Vec3f p3);
