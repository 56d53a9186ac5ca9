#pragma once

#include "core/geometry/Vec.h"
#include "meshes/kernel/MeshIds.h"

class MTriangleMesh;

struct MClosestTriangle {
    TriangleId triangle = kNoTriangle;
    /// In mesh units.
    double distance = kLargestDouble;
};

/// The triangle with the least PointTriangleDistance(), the first of equals; none when no triangle has an
/// area. The first search after an edit builds the mesh's search tree.
[[nodiscard]] MClosestTriangle FindClosestTriangle(const MTriangleMesh& mesh, Vec3d point);

/// Exact above the triangle; beside it, the distance to a point of its outline that is near enough for
/// picking. kLargestDouble for a triangle without area.
[[nodiscard]] double PointTriangleDistance(const std::array<Vec3i, 3>& corners, Vec3d point);
