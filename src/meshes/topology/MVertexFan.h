#pragma once

#include "meshes/topology/MeshEdges.h"

#include <unordered_map>
#include <vector>

/// Triangles around a vertex that are joined by regular edges, counter-clockwise as seen from outside.
/// Triangle i is (centre, ring[i], ring[i + 1]); the ring of a closed fan does not repeat its first vertex.
/// Reuse one fan for many vertices: it keeps its memory.
struct MVertexFan {
    std::vector<VertexId> ring;
    std::vector<TriangleId> triangles;
    bool closed = false;
};

/// The edges from one vertex to its neighbours, taken from the vertex's triangles at once. Each step of a
/// walk round a vertex asks about one of them, which costs as many triangles as the smaller end has: through
/// these, all the walks round a vertex cost as much as it has triangles, whatever its neighbours have.
class MVertexStar {
public:
    void Build(const MTriangleMesh& mesh, VertexId centre);
    [[nodiscard]] VertexId GetCentre() const { return m_centre; }
    /// As MeshEdgeTriangles() gives it, except which triangle a side names when it has several.
    [[nodiscard]] MEdgeTriangles GetEdge(VertexId other) const;

private:
    VertexId m_centre = kNoVertex;
    std::unordered_map<VertexId, MEdgeTriangles> m_edges;
};

/// Collects the fan that holds `start`, one of the centre's triangles; a closed fan begins with it.
/// Returns whether the fan is closed. A star of the centre, when given, answers the questions about edges.
bool WalkVertexFan(const MTriangleMesh& mesh, VertexId centre, TriangleId start, MVertexFan& fan,
                   const MVertexStar* star = nullptr);
/// Collects the fan of the vertex's first triangle. True when it is closed and the vertex has no other.
[[nodiscard]] bool CollectWholeFan(const MTriangleMesh& mesh, VertexId centre, MVertexFan& fan);
