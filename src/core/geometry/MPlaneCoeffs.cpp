/*
 * Scales plane equations, turns points into and out of a plane's own frame, and measures how far
 * points rise above it.
 */
#include "core/geometry/MPlaneCoeffs.h"

void MPlaneCoeffs::Normalize()
{
    const double length = Length(GetNormal());
    // d is divided as well, so the plane stays where it is: (0, 0, 2, 6) becomes (0, 0, 1, 3).
    if (length > 0)
        *this = {a / length, b / length, c / length, d / length};
}

Vec3d MPlaneCoeffs::ToNormalFrame(Vec3d point) const
{
    const double h = Length(Vec2d{a, b});
    // The frame's first axis is (b, -a, 0) / h, which has no direction when the normal lies along
    // z.
    if (h == 0)
        return point;
    const double radial = a * point.x + b * point.y;
    return {(b * point.x - a * point.y) / h, c * radial / h - h * point.z, radial + c * point.z};
}

// Multiplies by the transpose of the matrix in ToNormalFrame(), which undoes it only for a unit
// normal.
Vec3d MPlaneCoeffs::FromNormalFrame(Vec3d point) const
{
    const double h = Length(Vec2d{a, b});
    if (h == 0)
        return point;
    return {(a * c * point.y + b * point.x) / h + a * point.z,
            (b * c * point.y - a * point.x) / h + b * point.z, c * point.z - h * point.y};
}

double MaxPlaneDistance(const MPlaneCoeffs& plane, std::span<const Vec3f> points,
                        std::optional<Vec3f> extraPoint)
{
    double largest = 0;
    for (const Vec3f& point : points)
        largest = std::max(largest, plane.SignedDistance(point.As<double>()));
    if (extraPoint)
        largest = std::max(largest, plane.SignedDistance(extraPoint->As<double>()));
    return largest;
}
