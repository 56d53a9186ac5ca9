#pragma once

#include <cstdint>

class MTriangleMesh;

/// Thins a mesh out by removing the vertices around which it is flat. Borders and corners stay, and so do
/// creases unless they are straight.
class MTriangleReduction {
public:
    /// The tolerance (mesh units, up to 100 mm) is reached in equal steps over the passes (up to 1000), so
    /// that the flattest regions go first. A bend of more than the angle (degrees, up to 60) is a crease.
    /// Returns the number of vertices removed; they stay in the mesh, without triangles.
    static int Run(MTriangleMesh& mesh, int32_t tolerance = 1000, int passCount = 5, double angle = 30);
};
