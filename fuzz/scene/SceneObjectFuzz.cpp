/*
 * Creates an object of the class that the input's first chunk tag names, lets it read the input,
 * and then places and saves it. The seeds are records of sample shapes, one for each object that
 * can be written.
 */
#include "fuzz/FuzzTarget.h"
#include "scene/base/IVScene.h"
#include "scene/base/MDependency.h"
#include "scene/objects/curves/IVCircle.h"
#include "scene/objects/freeform/IVNurbsCurve.h"
#include "scene/objects/freeform/IVNurbsSurface.h"
#include "scene/objects/meshes/IVSTLLink.h"
#include "scene/parameters/IVParDepth.h"
#include "scene/support/TestShapes.h"

namespace {

void ReadSceneObject(ByteSpan input)
{
    MMemoryStream stream(input);
    MChunkHeader header;
    // The header is read here only to find the class. The object reads its record from the start
    // again, hence the Seek(0) below.
    const MDynClassDesc* record = header.Read(stream) ? MDynClassDesc::LookupTag(header.GetTag()) : nullptr;
    MDynHandle object;
    if (!record || !object.CreateByClass(*record))
        return;

    auto* solid = object.As<IVSTLBased>();
    if (stream.Seek(0) && object->Read(stream)) {
        // The stored mesh is read from where the object's own record ended, so this has to come
        // before anything else moves the stream.
        if (solid)
            static_cast<void>(solid->LoadStoredMesh(stream));
        // Placing an object also samples or meshes it, which puts the geometry from the input to
        // use.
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
    // A rational quarter circle, and the quarter cylinder that it sweeps.
    const double weight = std::sqrt(0.5);
    const auto arc = MakeRef<IVNurbsCurve>();
    // The control points are stored as x, y and z times the weight, then the weight. The middle
    // one, about (3.54, 3.54, 0, 0.71), stands for the corner (5, 5, 0), and the curve's midpoint
    // comes out at (3.54, 3.54, 0), at radius 5. The six knots are the three control points plus
    // the order.
    arc->SetCurve({.order = 3,
                   .n_ctrl = 3,
                   .knots = {0, 0, 0, 1, 1, 1},
                   .ctrl = {5, 0, 0, 1, 5 * weight, 5 * weight, 0, weight, 0, 5, 0, 1}});
    const auto drum = MakeRef<IVNurbsSurface>();
    // The control points come in pairs, at z 0 and z 4, for each point of the arc, so the v
    // direction runs fastest.
    drum->SetSurface(
        {.close_status_u = CloseStatus::Open,
         .order_u = 3,
         .n_ctrl_u = 3,
         .knots_u = {0, 0, 0, 1, 1, 1},
         .knots_v = {0, 0, 1, 1},
         .ctrl = {5,          0,          0,          1,      5, 0, 4, 1, 5 * weight, 5 * weight, 0, weight,
                  5 * weight, 5 * weight, 4 * weight, weight, 0, 5, 0, 1, 0,          5,          4, 1}});

    std::vector<Bytes> seeds;
    for (const MDynHandle& object : MDynHandleArray{point, line, circle, link, scene, arc, drum,
                                                    link->CreateDefaultPar(), MakeRef<IVParDepth>()}) {
        MMemoryStream stream;
        if (object->Write(stream))
            seeds.push_back(stream.CopyBytes());
    }
    // The line is cut from its points only after the seeds are written, so that its record still
    // has the links.
    line->RemoveFromSuppliers();
    return seeds;
}

const FuzzTarget g_sceneObject("scene-object", ReadSceneObject, MakeSceneObjects);

} // namespace
