/*
 * Derives a triangle's centroid and normal, and the circle through three points as the place where
 * the triangle's plane meets the bisecting planes of two sides.
 */
#include "core/geometry/Triangles.h"

#include "core/geometry/MPlaneCoeffs.h"

namespace {

constexpr float kOneThird = 0.33333334f;

Vec3d AreaNormal(Vec3d a, Vec3d b, Vec3d c)
{
    return Cross(b - a, c - a);
}

MPlaneCoeffs PlaneThrough(Vec3d point, Vec3d normal)
{
    // A point x is on the plane when Dot(normal, x) equals d. The normal need not have unit
    // length, as its scale cancels in Intersect().
    return {normal.x, normal.y, normal.z, Dot(normal, point)};
}

MPlaneCoeffs Bisector(Vec3d p, Vec3d q)
{
    return PlaneThrough((p + q) / 2, q - p);
}

Vec3d Intersect(const MPlaneCoeffs& first, const MPlaneCoeffs& second, const MPlaneCoeffs& third)
{
    const Vec3d n1 = first.GetNormal();
    const Vec3d n2 = second.GetNormal();
    const Vec3d n3 = third.GetNormal();
    const double determinant = Dot(n1, Cross(n2, n3));
    const Vec3d numerators = first.d * Cross(n2, n3) + second.d * Cross(n3, n1) + third.d * Cross(n1, n2);
    // Cramer's rule. Planes without a single common point leave the numerators undivided, which
    // avoids a division by zero.
    return determinant == 0 ? numerators : numerators / determinant;
}

} // namespace

MCentroidNormal TriangleCentroidNormal(Vec3f a, Vec3f b, Vec3f c)
{
    const Vec3d normal = AreaNormal(a.As<double>(), b.As<double>(), c.As<double>());
    return {(a + b + c) * kOneThird, Normalized(normal).As<float>()};
}

MCentreRadius CircleThroughThreePoints(Vec3f p1, Vec3f p2, Vec3f p3)
{
    const Vec3d a = p1.As<double>();
    const Vec3d b = p2.As<double>();
    const Vec3d c = p3.As<double>();
    // (0, 0, 0), (2, 0, 0) and (0, 2, 0) give the numerators (16, 16, 0) over 16, so the centre is
    // (1, 1, 0).
    const Vec3d centre = Intersect(PlaneThrough(a, AreaNormal(a, b, c)), Bisector(a, b), Bisector(b, c));
    return {centre.As<float>(), static_cast<float>(Length(a - centre))};
}
