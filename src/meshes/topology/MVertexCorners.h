#pragma once

#include "meshes/topology/MeshEdges.h"

/// The corners of each vertex's triangles, copied out of a mesh into one array, so that a walk which asks
/// about many edges reads one short run of memory for each instead of every triangle at the vertex. It
/// describes the mesh as it was when it was made; marks may change meanwhile, but nothing else.
class MVertexCorners {
public:
    /// A triangle at the vertex, which it leaves toward `ahead` and enters from `behind`.
    struct Corner {
        VertexId ahead;
        VertexId behind;
        TriangleId triangle;
    };

    /// Made on all cores.
    explicit MVertexCorners(const MTriangleMesh& mesh);

    /// In the order of MTriangleMesh::GetTrianglesAt().
    [[nodiscard]] std::span<const Corner> At(VertexId vertex) const
    {
        return {m_corners.data() + m_firsts[vertex], m_corners.data() + m_firsts[vertex + 1]};
    }
    /// The triangle that runs along an edge the one way or the other (`backward`), as MeshEdgeTriangles()
    /// finds it, with its third vertex; kNoTriangle unless there is exactly one.
    [[nodiscard]] std::pair<TriangleId, VertexId> FindEdgeTriangle(VertexId from, VertexId to,
                                                                   bool backward) const
    {
        int count = 0;
        const Corner* found = nullptr;
        for (const Corner& corner : At(from)) {
            const bool runs = (backward ? corner.behind : corner.ahead) == to;
            count += runs;
            found = runs ? &corner : found;
        }
        if (count != 1)
            return {kNoTriangle, kNoVertex};
        return {found->triangle, backward ? found->ahead : found->behind};
    }
    /// Asks the processor to fetch the corners of a vertex for a later question.
    void Prefetch(VertexId vertex) const { __builtin_prefetch(m_corners.data() + m_firsts[vertex]); }
    /// Asks it to fetch what Prefetch() needs first.
    void PrefetchPlace(VertexId vertex) const { __builtin_prefetch(m_firsts.data() + vertex); }

private:
    // The corners of all vertices would not need more than 32 bits for many times the triangles that a
    // project can hold.
    std::vector<uint32_t> m_firsts;
    std::vector<Corner> m_corners;
};
