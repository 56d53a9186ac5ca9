#include "scene/objects/solids/IVSolid.h"

MTriangleMesh& IVSolid::BeginMesh()
{
    SyncMemberAxes();
    GetMesh().Clear();
    return GetMesh();
}
