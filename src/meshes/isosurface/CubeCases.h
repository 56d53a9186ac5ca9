#pragma once

#include <array>
#include <cstdint>
#include <span>

// The triangles that part the inside corners of a cube from the others.
// Bits 0, 1 and 2 of a corner's number are its x, y and z. Edges are numbered from 1.

struct CubeEdge {
    uint8_t from;
    uint8_t to;
};

/// By edge number; entry 0 is not an edge.
inline constexpr std::array<CubeEdge, 13> kCubeEdges = {
    {{0, 0}, {0, 1}, {0, 2}, {2, 3}, {1, 3}, {4, 5}, {4, 6}, {6, 7}, {5, 7}, {1, 5}, {0, 4}, {3, 7}, {2, 6}}};

/// The edges that carry the three vertices, counter-clockwise seen from the inside corners.
using CubeTriangle = std::array<uint8_t, 3>;

struct CubeCase {
    uint8_t count = 0;
    std::array<CubeTriangle, 5> triangles{};

    [[nodiscard]] std::span<const CubeTriangle> GetTriangles() const { return {triangles.data(), count}; }
};

/// Bit k of the index is set when corner k is inside. Inside corners on the diagonal of a face always stay
/// apart, and no triangle has a side in a face that the neighbouring cube could use twice, so the cubes of
/// a grid make a closed manifold.
[[nodiscard]] const std::array<CubeCase, 256>& GetCubeCases();
