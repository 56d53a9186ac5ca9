/*
 * Times frames of a turning bone surface drawn into a memory canvas, once in true colour and once
 * transparent. Mesh, scene and engine are set up once, before the clock starts; each frame then
 * changes only the rotation and draws. The last frame is saved as a picture, so that what was
 * timed can be looked at.
 */
#include "bench/meshes/BoneSurface.h"
#include "render/support/Pictures.h"
#include "scene/base/IVScene.h"
#include "scene/engine/IVEngine.h"
#include "scene/objects/meshes/IVSTLData.h"

#include <benchmark/benchmark.h>

namespace {

/// The 3D pane of a full-screen window.
constexpr MSize kPane{960, 720};

/// One whole frame of a 3D view that is being turned: clear, draw, shade and show.
void Render3D(benchmark::State& state, RenderMode mode, const char* pictureName)
{
    IVSTLData bone;
    if (!bone.GetMesh().ReadBinarySTL(BoneSurfaceStl()))
        return state.SkipWithError("The bone surface cannot be read.");
    IVParSTLData look;
    look.drawFlags = IVParSTLData::kShaded;
    look.faces = {.frontBright = {255, 235, 190}};
    IVScene scene;
    scene.AddEntry(&bone, &look);
    scene.FitViewToObjects();
    scene.ZoomWindow(0.7f);

    IVParEngine parameters;
    parameters.renderMode = mode;
    parameters.flags |= IVParEngine::kDepthShading;
    IVParDepth depth;
    depth.minimumBrightness = 0.1f;
    MMemoryDC pane(kPane);
    // Declared after the scene and the pane, whose addresses it is given, so it is destroyed
    // before them.
    IVEngine engine;
    engine.SetScene(&scene);
    engine.SetDC(&pane);
    engine.SetParameters(parameters);
    engine.SetParameter(depth);
    engine.SetBackgroundColour(IVColor::Navy);
    engine.Resize(kPane.width, kPane.height);
    engine.SetViewport(MViewRect::OfSize(kPane.width, kPane.height));

    float angle = 10;
    for ([[maybe_unused]] auto frame : state) {
        // The angle grows before the draw: the frames show 12, 14, 16 and so on, so none repeats
        // the view before it.
        scene.SetRotation({-75, 0, angle += 2});
        engine.Draw();
    }
    state.counters["triangles"] = static_cast<double>(bone.GetMesh().GetTriangleCount());
    SavePicture(pane, pictureName);
}

BENCHMARK_CAPTURE(Render3D, opaque, RenderMode::TrueColour, "render3d-opaque")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Render3D, transparent, RenderMode::Transparent, "render3d-transparent")
    ->Unit(benchmark::kMillisecond);

} // namespace
