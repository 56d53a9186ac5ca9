#pragma once

#include "meshes/parametric/MRationalPoint.h"

#include <cstddef>
#include <deque>
#include <set>

/// One value for each corner of a triangle, interpolated when an edge is split.
struct MCornerRecord {
    std::array<int32_t, 3> values{};
    uint8_t flag = 0;
    const void* owner = nullptr;
};

struct MParamTriangle {
    std::array<MRationalPoint*, 3> vertices{};
    /// By ascending sum of their values.
    std::vector<MCornerRecord> records;

    /// The corner at which the vertex stands, or -1.
    [[nodiscard]] int VertexSlot(const MRationalPoint* vertex) const;
};

/// The triangulation of a surface's parameter domain, refined by splitting edges. Vertices and triangles keep
/// their addresses until Clear().
class MParamMesh {
public:
    MParamMesh() = default;
    MParamMesh(const MParamMesh&) = delete;
    MParamMesh& operator=(const MParamMesh&) = delete;

    void Clear();
    /// The vertex that is held in the same way as the point, or else a new one.
    MRationalPoint* InsertVertexSorted(const MRationalPoint& point);
    /// Null when two vertices are the same. With `check`, a triangle that is there already is returned.
    MParamTriangle* AddTriangle(MRationalPoint* a, MRationalPoint* b, MRationalPoint* c, bool check = false);
    /// Splits the triangles on both sides of the edge at (1 - t) a + t b, and returns the vertex there. When
    /// that is an end of the edge, nothing changes.
    MRationalPoint* SplitEdgeAt(MRationalPoint* a, MRationalPoint* b, double t);
    static void InsertCornerRecord(MParamTriangle& triangle, const MCornerRecord& record);

    [[nodiscard]] size_t GetVertexCount() const { return m_vertices.size(); }
    /// In the order of their creation.
    [[nodiscard]] const std::deque<MParamTriangle>& GetTriangles() const { return m_triangles; }
    /// The mesh vertices of each triangle that has all three, for MTriangleMesh::AddMissingTriangles().
    [[nodiscard]] std::vector<VertexTriple> GetMeshTriples() const;

private:
    struct PointOrder {
        bool operator()(const MRationalPoint* a, const MRationalPoint* b) const
        {
            return CompareRationalPoints(*a, *b) < 0;
        }
        using is_transparent = void;
    };

    void SplitTrianglesAtEdge(MRationalPoint* a, MRationalPoint* b, double t, MRationalPoint* middle);
    static void SortCornerRecords(MParamTriangle& triangle);

    std::deque<MRationalPoint> m_vertices;
    std::set<MRationalPoint*, PointOrder> m_index;
    std::deque<MParamTriangle> m_triangles;
};

/// The vertices that lie opposite an edge in its first two triangles; null where there is none.
[[nodiscard]] std::array<MRationalPoint*, 2> TriangleEdgeNeighbours(const MRationalPoint* a,
                                                                    const MRationalPoint* b);
