#pragma once

#include <array>
#include <cstdint>

/// A position in MTriangleMesh::GetVertices().
using VertexId = uint32_t;
/// A position in MTriangleMesh::GetTriangles().
using TriangleId = uint32_t;
/// The corners of a triangle, counter-clockwise as seen from outside.
using VertexTriple = std::array<VertexId, 3>;

inline constexpr VertexId kNoVertex = UINT32_MAX;
inline constexpr TriangleId kNoTriangle = UINT32_MAX;

/// Corners are numbered 0 to 2, and edge k runs from corner k to the next.
[[nodiscard]] constexpr int NextCorner(int corner)
{
    return corner == 2 ? 0 : corner + 1;
}

[[nodiscard]] constexpr int PreviousCorner(int corner)
{
    return corner == 0 ? 2 : corner - 1;
}
