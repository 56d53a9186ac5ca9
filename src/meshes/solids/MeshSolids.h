#pragma once

#include "core/geometry/Vec.h"

class MTriangleMesh;

// Closed solids about the origin, with outward normals, tight bounds and their topology built. Lengths are
// mesh units. A tolerance is the largest gap between a chord and its arc, and counts as at least 1.

[[nodiscard]] inline int32_t ToMeshUnits(float millimetres)
{
    return TruncateTo(millimetres * kUnitsPerMillimetre);
}

/// The number of chords for a circle: a multiple of 4, at least 8 and at most 512.
[[nodiscard]] int SegmentCountForTolerance(int32_t radius, int32_t tolerance);

/// A radius of 0 or less leaves the mesh empty.
void MeshMakeSphere(MTriangleMesh& mesh, int32_t radius, int32_t tolerance);
/// A truncated cone around z, from -height / 2 to height / 2.
void MeshMakeCylinder(MTriangleMesh& mesh, int32_t bottomRadius, int32_t topRadius, int segmentCount,
                      int32_t height);
/// These two leave the mesh as it is when no radius reaches 10 units.
void MeshMakeRoundCylinder(MTriangleMesh& mesh, int32_t radius, int32_t height, int32_t tolerance);
void MeshMakeCylinderByTolerance(MTriangleMesh& mesh, int32_t bottomRadius, int32_t topRadius, int32_t height,
                                 int32_t tolerance);

/// Turns the mesh's z axis onto the direction, and moves its origin to the point, which is in millimetres.
void MeshPlace(MTriangleMesh& mesh, Vec3f direction, Vec3f point);
