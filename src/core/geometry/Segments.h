#pragma once

#include "core/geometry/Vec.h"

// Points against the segment or the line from a to b. Everything is worked out in double precision.

template <class T>
[[nodiscard]] double Distance3D(Vec3<T> p, Vec3<T> q)
{
    return Length(p.template As<double>() - q.template As<double>());
}

/// Whether p lies beside the segment, ends included, and nearer to it than the tolerance.
[[nodiscard]] bool IsPointNearSegment3D(Vec3f a, Vec3f b, Vec3f p, double tolerance);
/// Whether p lies beside the segment, ends included, and at most the tolerance away. A segment without
/// length counts as vertical.
[[nodiscard]] bool IsPointNearSegment2D(Vec2f a, Vec2f b, Vec2f p, double tolerance);

[[nodiscard]] float DistancePointSegment2D(Vec2f p, Vec2f a, Vec2f b);

/// The foot of the perpendicular; exact on an axis-parallel line. A line without length counts as vertical.
[[nodiscard]] Vec2f ProjectPointOnLine2D(Vec2f p, Vec2f a, Vec2f b);
/// The foot of the perpendicular; a when the line has no length.
[[nodiscard]] Vec3f ProjectPointOnLine3D(Vec3f p, Vec3f a, Vec3f b);

struct MClosestPoint2D {
    Vec2f point;
    float squaredDistance = kLargestFloat;
    /// b is nearer to the query than a is.
    bool nearerToEnd = false;
};

/// A segment without length is infinitely far away: its squared distance is the largest float.
[[nodiscard]] MClosestPoint2D ClosestPointOnSegment2D(Vec2f p, Vec2f a, Vec2f b);

/// The z that the segment has at p, going by whichever of x and y changes more; a.z when neither does.
[[nodiscard]] float InterpolateZAlongSegment(Vec2f p, Vec3f a, Vec3f b);
