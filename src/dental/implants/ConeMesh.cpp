#include "dental/implants/ConeMesh.h"

#include "core/geometry/MTransform.h"
#include "meshes/MTriangleMesh.h"
#include "meshes/solids/MeshSolids.h"

namespace {

constexpr float kDiscHeight = 0.01f;
constexpr int kAxisZ = 2;

int32_t ToUnits(float length)
{
    return std::max(TruncateTo(length * kUnitsPerMillimetre), 0);
}

} // namespace

void BuildConeMesh(MTriangleMesh& mesh, MConeEnd start, MConeEnd end, float tolerance)
{
    const Vec3f axis = end.centre - start.centre;
    const float height = Length(axis);
    mesh.Clear();
    MeshMakeCylinderByTolerance(mesh, ToUnits(start.radius), ToUnits(end.radius),
                                ToUnits(height > 0 ? height : kDiscHeight), ToUnits(tolerance));
    MTransform placement;
    placement.SetRotationAbout(VectorToAngles(axis, kAxisZ));
    placement.SetTranslation((start.centre + end.centre) * static_cast<float>(kUnitsPerMillimetre / 2));
    mesh.Transform(placement);
}
