#pragma once

#include "scene/objects/IVPoint.h"
#include "scene/objects/curves/IVLine.h"
#include "scene/objects/meshes/IVSTLBased.h"

// Lengths are millimetres.

[[nodiscard]] MRefHandle<IVPoint> MakeTestPoint(Vec3f position);
[[nodiscard]] MRefHandle<IVLine> MakeTestLine(Vec3f start, Vec3f end);
/// Linked to the two points: call RemoveFromSuppliers() before letting go of it.
[[nodiscard]] MRefHandle<IVLine> MakeLineThrough(const MDynHandle& from, const MDynHandle& to);
[[nodiscard]] MRefHandle<IVSTLBased> MakeTestBall(Vec3f centre, float radius);
/// Adds a closed box to the mesh, and builds its topology.
void AddTestBox(MTriangleMesh& mesh, const Box3f& box);
