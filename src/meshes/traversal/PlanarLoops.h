#pragma once

#include "core/geometry/Vec.h"
#include "meshes/kernel/MeshIds.h"

#include <vector>

// Loops of vertices that have been projected onto a plane, where they run clockwise.

/// Grows with the inner angle at a corner: from 0 for a needle through 2 for a straight line toward 4. It is
/// 0 too when two of the points coincide.
[[nodiscard]] double LoopTurnMeasure(Vec2d previous, Vec2d corner, Vec2d next);
/// Whether the segments ab and ef cross or touch; parallel ones never do.
[[nodiscard]] bool LoopSegmentsCross(Vec2d a, Vec2d b, Vec2d e, Vec2d f);

struct MLoopNode {
    Vec2d point;
    VertexId vertex = kNoVertex;
};

/// Cuts a loop of n nodes into n - 2 triangles of its own orientation and appends them; the loop is used up.
/// It never fails: when no good ear is left, it takes a worse one.
void TriangulateRing(std::vector<MLoopNode>& loop, std::vector<VertexTriple>& triangles);
