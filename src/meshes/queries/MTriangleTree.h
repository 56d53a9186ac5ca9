#pragma once

#include "meshes/queries/ClosestTriangle.h"

#include <span>
#include <vector>

/// A tree of boxes around the triangles of a mesh; see MTriangleMesh::GetSearchTree().
class MTriangleTree {
public:
    explicit MTriangleTree(const MTriangleMesh& mesh);

    /// What a look at every triangle would find. The mesh must be as it was when the tree was built.
    [[nodiscard]] MClosestTriangle FindClosest(const MTriangleMesh& mesh, Vec3d point) const;

private:
    [[nodiscard]] std::span<const TriangleId> GetLeaf(size_t node) const;
    void Search(const MTriangleMesh& mesh, Vec3d point, size_t node, MClosestTriangle& best) const;

    /// Along a space-filling curve, so that each run of them lies close together.
    std::vector<TriangleId> m_triangles;
    /// A complete binary tree: the root is 1, the children of n are 2n and 2n + 1, and the second half are
    /// the leaves, each around one run of triangles.
    std::vector<Box3i> m_boxes;
};
