#pragma once

#include "meshes/MTriangleMesh.h"

// Meshes made by hand, and measures that rely on nothing but a mesh's list of triangles.

/// Twelve triangles that face outward.
void AddBox(MTriangleMesh& mesh, Vec3i min, Vec3i max);
/// Two triangles, abc and acd.
void AddQuad(MTriangleMesh& mesh, Vec3i a, Vec3i b, Vec3i c, Vec3i d);
/// The squares of a grid from `origin` along two steps; it faces along their cross product.
void AddSheet(MTriangleMesh& mesh, Vec3i origin, Vec3i stepU, Vec3i stepV, int countU, int countV);
/// Around z, with radii of 5 mm and 2 mm.
void AddTorus(MTriangleMesh& mesh, int ringCount, int ringSize);
/// The walls of random cells of a cubic grid: closed, full of tunnels, and far from manifold.
void AddRandomCells(MTriangleMesh& mesh, int cellsPerSide, unsigned seed);

/// The coordinates of each triangle from its least corner on, sorted: equal for equal surfaces.
[[nodiscard]] std::vector<std::array<int32_t, 9>> OrientedTriangles(const MTriangleMesh& mesh);
/// In cubic millimetres; negative for a surface that faces inward.
[[nodiscard]] double EnclosedVolume(const MTriangleMesh& mesh);
/// Every edge has exactly one triangle in each direction.
[[nodiscard]] bool IsClosedSurface(const MTriangleMesh& mesh);
