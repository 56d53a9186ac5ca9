#pragma once

#include <array>
#include <vector>

class MTriangleMesh;
class MUvSurface;

/// Replaces the mesh by one of the surface. It starts from the grid of the breaks in u and v, and halves the
/// longest edge first until each lies within the accuracy, in millimetres, of the surface.
void Tessellate(const MUvSurface& surface, std::array<std::vector<double>, 2> breaks, float accuracy,
                MTriangleMesh& mesh);
