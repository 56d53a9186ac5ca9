/*
 * Clears the mesh for a rebuild, and tests whether the depth under the mouse lies within
 * kHitDistance of a surface.
 */
#include "scene/objects/solids/IVSolid.h"

#include "scene/engine/IVEngine.h"

MTriangleMesh& IVSolid::BeginMesh()
{
    SyncMemberAxes();
    GetMesh().Clear();
    return GetMesh();
}

int IVSolid::HitNearSurface(const MMouseEvent& event, const std::function<float(Vec3f)>& distance)
{
    if (!event.HasDepth())
        return kMiss;
    return std::abs(distance(event.engine.DeviceToWorld(event.point))) < kHitDistance ? kHit : kMiss;
}
