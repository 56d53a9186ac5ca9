/*
 * Measures how far a point lies from a triangle, and hands the search over a whole mesh to its
 * tree. A point that is not finite finds no triangle.
 */
#include "meshes/queries/ClosestTriangle.h"

#include "meshes/MTriangleMesh.h"
#include "meshes/queries/MTriangleTree.h"

namespace {

/// Brings (s, t) into the triangle (0, 0), (1, 0), (0, 1).
Vec2d ClampToTriangle(double s, double t)
{
    if (s < 0)
        return {0, std::clamp(t, 0.0, 1.0)};
    if (t < 0)
        return {std::min(s, 1.0), 0};
    if (t > s + 1)
        return {0, 1};
    if (t < s - 1)
        return {1, 0};
    // Beyond the long side, the place moves straight back onto it: (0.9, 0.5) becomes (0.7, 0.3).
    return s + t > 1 ? Vec2d{(s + 1 - t) / 2, (t + 1 - s) / 2} : Vec2d{s, t};
}

} // namespace

MClosestTriangle FindClosestTriangle(const MTriangleMesh& mesh, Vec3d point)
{
    return IsFinite(point) ? mesh.GetSearchTree().FindClosest(mesh, point) : MClosestTriangle{};
}

double PointTriangleDistance(const std::array<Vec3i, 3>& corners, Vec3d point)
{
    const Vec3d origin = corners[0].As<double>();
    const Vec3d first = corners[1].As<double>() - origin;
    const Vec3d second = corners[2].As<double>() - origin;
    const Vec3d normal = Cross(first, second);
    const double determinant = Dot(normal, normal);
    if (determinant <= 0)
        return kLargestDouble;

    // The place is given in multiples of the two edges from the first corner; clamping it leaves a
    // point above the triangle where it is.
    const Vec3d offset = point - origin;
    const Vec2d place = ClampToTriangle(Dot(Cross(offset, second), normal) / determinant,
                                        Dot(Cross(first, offset), normal) / determinant);
    return Length(offset - first * place.x - second * place.y);
}
