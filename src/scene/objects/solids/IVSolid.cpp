#include "scene/objects/solids/IVSolid.h"

MTriangleMesh& IVSolid::BeginMesh()
{
    SyncMemberAxes();
    GetMesh().Clear();
    return GetMesh();
}

void IVSolid::PlaceMesh(Vec3f direction, Vec3f point)
{
    constexpr int kAxisZ = 2;
    MTransform placement;
    placement.SetRotationAbout(VectorToAngles(Normalized(direction), kAxisZ));
    placement.SetTranslation(point * static_cast<float>(kUnitsPerMillimetre));
    GetMesh().Transform(placement);
}
