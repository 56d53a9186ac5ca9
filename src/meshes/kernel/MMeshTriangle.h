#pragma once

#include "core/geometry/Vec.h"
#include "meshes/kernel/MeshIds.h"

/// A triangle of an MTriangleMesh, with three different vertices. Only the mesh changes its shape.
class MMeshTriangle {
public:
    static constexpr int kNoCorner = 255;

    explicit MMeshTriangle(const VertexTriple& vertices)
        : m_vertices(vertices)
    {
    }

    [[nodiscard]] const VertexTriple& GetVertices() const { return m_vertices; }
    [[nodiscard]] VertexId operator[](int corner) const { return m_vertices[corner]; }
    /// Of unit length, zero when the triangle has no area, or whatever an STL file gave.
    [[nodiscard]] Vec3f GetNormal() const { return m_normal; }
    /// See MTriangleMesh::RemoveTriangle().
    [[nodiscard]] bool IsRemoved() const { return m_removed; }

    /// The corner at which the vertex stands, or kNoCorner.
    [[nodiscard]] int FindVertexIndex(VertexId vertex) const
    {
        return m_vertices[0] == vertex   ? 0
               : m_vertices[1] == vertex ? 1
               : m_vertices[2] == vertex ? 2
                                         : kNoCorner;
    }
    [[nodiscard]] bool Contains(VertexId vertex) const { return FindVertexIndex(vertex) != kNoCorner; }
    /// Whether one of the edges runs this way. It takes no branches: every neighbour search comes here.
    [[nodiscard]] bool HasEdge(VertexId from, VertexId to) const
    {
        const auto is = [&](int first, int second) -> int {
            return ((m_vertices[first] ^ from) | (m_vertices[second] ^ to)) == 0;
        };
        return (is(0, 1) | is(1, 2) | is(2, 0)) != 0;
    }
    /// The vertex that is neither of these two, which must be the triangle's.
    [[nodiscard]] VertexId GetThirdVertex(VertexId a, VertexId b) const
    {
        return m_vertices[0] ^ m_vertices[1] ^ m_vertices[2] ^ a ^ b;
    }

    // The region mark: the triangle belongs to a region that was grown over the mesh.
    [[nodiscard]] bool IsVisited() const { return m_inRegion; }
    void SetVisited() { m_inRegion = true; }
    void ClearVisited() { m_inRegion = false; }

    /// Not 0 once a traversal has taken the triangle.
    uint8_t visitMark = 0;

private:
    friend class MTriangleMesh;
    /// Which builds a mesh in place on all cores.
    friend class MFacetImport;

    bool m_inRegion = false;
    bool m_removed = false;
    VertexTriple m_vertices;
    Vec3f m_normal;
};
