#pragma once

#include "meshes/kernel/MeshIds.h"

#include <vector>

class MTriangleMesh;

/// Triangles around a vertex that are joined by regular edges, counter-clockwise as seen from outside.
/// Triangle i is (centre, ring[i], ring[i + 1]); the ring of a closed fan does not repeat its first vertex.
/// Reuse one fan for many vertices: it keeps its memory.
struct MVertexFan {
    std::vector<VertexId> ring;
    std::vector<TriangleId> triangles;
    bool closed = false;
};

/// Collects the fan that holds `start`, one of the centre's triangles; a closed fan begins with it.
/// Returns whether the fan is closed.
bool WalkVertexFan(const MTriangleMesh& mesh, VertexId centre, TriangleId start, MVertexFan& fan);
/// Collects the fan of the vertex's first triangle. True when it is closed and the vertex has no other.
[[nodiscard]] bool CollectWholeFan(const MTriangleMesh& mesh, VertexId centre, MVertexFan& fan);
