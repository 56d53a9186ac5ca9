/*
 * Makes a truncated cone from two radii and a height, converted to mesh units, and then places it
 * halfway between the two ends along their axis.
 */
#include "dental/implants/ConeMesh.h"

#include "meshes/MTriangleMesh.h"
#include "meshes/solids/MeshSolids.h"

void BuildConeMesh(MTriangleMesh& mesh, MConeEnd start, MConeEnd end, float tolerance)
{
    constexpr float kDiscHeight = 0.01f;
    const Vec3f axis = end.centre - start.centre;
    const float height = Length(axis);
    mesh.Clear();
    // A negative radius counts as 0.
    MeshMakeCylinderByTolerance(mesh, ToMeshUnits(std::max(start.radius, 0.0f)),
                                ToMeshUnits(std::max(end.radius, 0.0f)),
                                ToMeshUnits(height > 0 ? height : kDiscHeight), ToMeshUnits(tolerance));
    MeshPlace(mesh, axis, start.centre + axis / 2);
}
