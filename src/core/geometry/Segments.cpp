/*
 * Measures points against segments and lines by projecting the offset from an end onto the
 * direction from a to b. The sign of that dot product tells whether the point lies before a,
 * beside the segment or beyond b. The segment functions stop at the ends, while the projections
 * onto a line and the z interpolation run on past them.
 */
#include "core/geometry/Segments.h"

namespace {

template <template <class> class Vec>
Vec<double> Offset(Vec<float> from, Vec<float> to)
{
    return to.template As<double>() - from.template As<double>();
}

double SquaredDistance(Vec2f p, Vec2f q)
{
    return Dot(Offset(p, q), Offset(p, q));
}

bool IsBetween(float value, float end1, float end2)
{
    return value >= std::min(end1, end2) && value <= std::max(end1, end2);
}

// With a equal to b the first test compares 0 with 0 and returns a, so the projection gets a line
// that has a length.
Vec2f NearestOnSegment(Vec2f p, Vec2f a, Vec2f b)
{
    const Vec2d along = Offset(a, b);
    if (Dot(Offset(a, p), along) <= 0)
        return a;
    if (Dot(Offset(b, p), along) >= 0)
        return b;
    return ProjectPointOnLine2D(p, a, b);
}

} // namespace

bool IsPointNearSegment3D(Vec3f a, Vec3f b, Vec3f p, double tolerance)
{
    if (a == b)
        return Distance3D(p, b) < tolerance;
    const Vec3d along = Offset(a, b);
    // For a at the origin, a long segment along x and p = (3, 4, 0), the comparison point is (5,
    // 0, 0): the distance is about 4.47, not 4.
    const Vec3d fromStart = Offset(a, p);
    if (Dot(fromStart, along) < 0 || Dot(Offset(b, p), along) > 0)
        return false;
    // The comparison point is p swung about a onto the line, not the foot of the perpendicular.
    return Length(fromStart - Normalized(along) * Length(fromStart)) < tolerance;
}

bool IsPointNearSegment2D(Vec2f a, Vec2f b, Vec2f p, double tolerance)
{
    // This also takes a equal to b; p.y must then match exactly, and only x has the tolerance.
    if (a.x == b.x)
        return std::abs(Offset(b, p).x) <= tolerance && IsBetween(p.y, a.y, b.y);
    if (a.y == b.y)
        return std::abs(Offset(b, p).y) <= tolerance && IsBetween(p.x, a.x, b.x);
    const Vec2d along = Offset(a, b);
    const Vec2d fromStart = Offset(a, p);
    // The projection times the segment's length, so the far end is at the squared length and no
    // division is needed.
    const double reach = Dot(along, fromStart);
    return reach >= 0 && reach <= Dot(along, along)
           && std::abs(Cross(along, fromStart)) / Length(along) <= tolerance;
}

float DistancePointSegment2D(Vec2f p, Vec2f a, Vec2f b)
{
    return static_cast<float>(Length(Offset(p, NearestOnSegment(p, a, b))));
}

Vec2f ProjectPointOnLine2D(Vec2f p, Vec2f a, Vec2f b)
{
    if (a.x == b.x)
        return {a.x, p.y};
    if (a.y == b.y)
        return {p.x, a.y};
    const Vec2d along = Offset(a, b);
    // The factor is not clamped: a = (0, 0), b = (4, 2) and p = (5, 5) give 30 / 20 = 1.5 and the
    // foot (6, 3), beyond b.
    return (a.As<double>() + along * (Dot(Offset(a, p), along) / Dot(along, along))).As<float>();
}

Vec3f ProjectPointOnLine3D(Vec3f p, Vec3f a, Vec3f b)
{
    const Vec3d direction = Normalized(Offset(a, b));
    return (a.As<double>() + direction * Dot(Offset(a, p), direction)).As<float>();
}

MClosestPoint2D ClosestPointOnSegment2D(Vec2f p, Vec2f a, Vec2f b)
{
    if (a == b)
        return {};
    const Vec2f nearest = NearestOnSegment(p, a, b);
    return {nearest, static_cast<float>(SquaredDistance(p, nearest)),
            SquaredDistance(p, a) > SquaredDistance(p, b)};
}

float InterpolateZAlongSegment(Vec2f p, Vec3f a, Vec3f b)
{
    const Vec3d along = Offset(a, b);
    const int axis = std::abs(along.x) >= std::abs(along.y) ? 0 : 1;
    if (along[axis] == 0)
        return a.z;
    // From (0, 0, 0) to (10, 2, 5), p.x = 4 gives 5 * 4 / 10 = 2 whatever p.y is, and p.x = 14
    // gives 7.
    return static_cast<float>(a.z + along.z * Offset(a.XY(), p)[axis] / along[axis]);
}
