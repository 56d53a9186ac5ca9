#pragma once

#include "meshes/kernel/MeshIds.h"

#include <compare>
#include <vector>

struct MParamTriangle;

/// A point (u, v) of a surface's parameter domain, held as two doubles or exactly as two fractions, and a
/// vertex of an MParamMesh.
class MRationalPoint {
public:
    MRationalPoint(double u, double v)
        : m_u(u)
        , m_v(v)
    {
    }
    /// The denominator must not be 0.
    [[nodiscard]] static MRationalPoint Fraction(int64_t u, int64_t v, int64_t denominator);

    [[nodiscard]] double GetX() const { return m_u; }
    [[nodiscard]] double GetY() const { return m_v; }
    [[nodiscard]] const std::vector<MParamTriangle*>& GetTriangles() const { return m_triangles; }
    /// The vertex was made by splitting an edge.
    [[nodiscard]] bool IsSplit() const { return m_split; }

    /// By denominator, then u, then v: 1/2 and 2/4 are different points.
    friend std::partial_ordering CompareRationalPoints(const MRationalPoint& a, const MRationalPoint& b);

    /// Where the surface puts the point in its triangle mesh.
    VertexId meshVertex = kNoVertex;

private:
    friend class MParamMesh;

    double m_u = 0;
    double m_v = 0;
    /// All 0 for a point of doubles.
    int64_t m_denominator = 0;
    int64_t m_uNumerator = 0;
    int64_t m_vNumerator = 0;
    std::vector<MParamTriangle*> m_triangles;
    bool m_split = false;
};
