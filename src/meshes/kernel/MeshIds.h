#pragma once

#include <array>
#include <concepts>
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
/// Any integer type, so that the names of edges, 3 x triangle + corner, can be reckoned in their own width.
template <std::integral Corner>
[[nodiscard]] constexpr Corner NextCorner(Corner corner)
{
    return corner == 2 ? 0 : corner + 1;
}

template <std::integral Corner>
[[nodiscard]] constexpr Corner PreviousCorner(Corner corner)
{
    return corner == 0 ? 2 : corner - 1;
}
