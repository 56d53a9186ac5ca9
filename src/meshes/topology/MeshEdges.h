#pragma once

#include "meshes/MTriangleMesh.h"

// Questions about the edges of a mesh. Each costs as much as one vertex has triangles.

/// The triangles that run along an edge in some direction.
struct MEdgeSide {
    int count = 0;
    /// The last of them.
    TriangleId triangle = kNoTriangle;
};

struct MEdgeTriangles {
    MEdgeSide forward;
    MEdgeSide backward;

    /// The surface goes on across the edge: it is no border, no branch and no change of orientation.
    [[nodiscard]] bool IsRegular() const { return forward.count == 1 && backward.count == 1; }
};

enum class EdgeDirections { One, Both };

[[nodiscard]] inline MEdgeTriangles MeshEdgeTriangles(const MTriangleMesh& mesh, VertexId from, VertexId to)
{
    MEdgeTriangles edge;
    const auto note = [](MEdgeSide& side, TriangleId triangle, bool belongs) {
        side.count += belongs;
        side.triangle = belongs ? triangle : side.triangle;
    };
    for (const TriangleId id : mesh.GetEdgeCandidates(from, to)) {
        const MMeshTriangle& triangle = mesh.GetTriangle(id);
        note(edge.forward, id, triangle.HasEdge(from, to));
        note(edge.backward, id, triangle.HasEdge(to, from));
    }
    return edge;
}

/// The triangles that run from one vertex to the other, and on request those that run back.
[[nodiscard]] MEdgeSide CountEdgeTriangles(const MTriangleMesh& mesh, VertexId from, VertexId to,
                                           EdgeDirections directions, TriangleId except = kNoTriangle);
/// The other triangles that run against edge 0, 1 or 2 of a triangle, and on request those that run with it.
[[nodiscard]] MEdgeSide FindEdgeNeighbour(const MTriangleMesh& mesh, TriangleId triangle, int edge,
                                          EdgeDirections directions);
/// Where a border goes on: the end of an irregular edge from the vertex that is an unmarked border vertex or
/// an interior one. kNoVertex when there is none.
[[nodiscard]] VertexId NextBorderVertex(const MTriangleMesh& mesh, VertexId vertex);

/// The place of a point along a segment, from 0 at `a` to 1 at `b`, measured on the segment's longest axis.
/// A segment without length gives 1 for its own point and -100 for any other.
[[nodiscard]] double EdgeParameter(Vec3i point, Vec3i a, Vec3i b);
