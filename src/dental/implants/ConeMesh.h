#pragma once

#include "core/geometry/Vec.h"

class MTriangleMesh;

/// In millimetres.
struct MConeEnd {
    Vec3f centre;
    float radius = 0;
};

/// Replaces the mesh by the truncated cone between the two ends. Ends that coincide give a thin disc, and
/// without a radius the mesh is empty. `tolerance` is the largest gap between a chord and its arc.
void BuildConeMesh(MTriangleMesh& mesh, MConeEnd start, MConeEnd end, float tolerance);
