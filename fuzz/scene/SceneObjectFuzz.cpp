#include "fuzz/FuzzTarget.h"
#include "scene/base/IVScene.h"
#include "scene/base/MDependency.h"
#include "scene/objects/curves/IVCircle.h"
#include "scene/objects/meshes/IVSTLLink.h"
#include "scene/parameters/IVParDepth.h"
#include "scene/support/TestShapes.h"

namespace {

void ReadSceneObject(ByteSpan input)
{
    MMemoryStream stream(input);
    MChunkHeader header;
    const MDynClassDesc* record = header.Read(stream) ? MDynClassDesc::LookupTag(header.GetTag()) : nullptr;
    MDynHandle object;
    if (!record || !object.CreateByClass(*record))
        return;

    auto* solid = object.As<IVSTLBased>();
    if (stream.Seek(0) && object->Read(stream)) {
        if (solid)
            static_cast<void>(solid->LoadStoredMesh(stream));
        if (auto* drawable = object.As<IVObject>())
            drawable->SetAxis(IVAxisOrient());
        MMemoryStream copy;
        static_cast<void>(object->Write(copy));
    }
    // Linked objects keep each other alive, also after a failed read.
    if (solid)
        UnlinkTree(&solid->GetMeshObject());
    UnlinkTree(object);
}

std::vector<Bytes> MakeSceneObjects()
{
    const auto point = MakeTestPoint({1, 2, 3});
    const auto line = MakeLineThrough(point, MakeTestPoint({4, 5, 6}));
    const auto circle = MakeRef<IVCircle>();
    circle->SetGeometry({1, 2, 3}, {0, 1, 0}, 0.1f);
    circle->Sample(IVCircle::kSampleTolerance);
    const auto link = MakeRef<IVSTLLink>();
    AddTestBox(link->GetMesh(), {{1, 2, 3}, {4, 6, 8}});
    const auto scene = MakeRef<IVScene>();
    scene->AddEntry(line, line->CreateDefaultPar());

    std::vector<Bytes> seeds;
    for (const MDynHandle& object :
         MDynHandleArray{point, line, circle, link, scene, link->CreateDefaultPar(), MakeRef<IVParDepth>()}) {
        MMemoryStream stream;
        if (object->Write(stream))
            seeds.push_back(stream.CopyBytes());
    }
    line->RemoveFromSuppliers();
    return seeds;
}

const FuzzTarget g_sceneObject("scene-object", ReadSceneObject, MakeSceneObjects);

} // namespace
