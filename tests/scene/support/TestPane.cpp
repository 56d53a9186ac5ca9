/*
 * Runs a scene engine without a window: it paints into a memory image and sends its updates back
 * to this object, which notes those that are MUpdateInfo. Points are converted with the engine's
 * transform of the moment, so a position obtained before a change of view no longer fits the
 * picture.
 */
#include "scene/support/TestPane.h"

#include "scene/base/IVDependency.h"
#include "support/Sandbox.h"

#include <QImage>

TestPane::TestPane(MSize size)
    : dc(size)
{
    IVParEngine settings;
    settings.renderMode = RenderMode::TrueColour;
    engine.SetWindows(this, this);
    engine.SetScene(&scene);
    engine.SetParameters(settings);
    engine.Resize(size.width, size.height);
    engine.SetViewport(MViewRect::OfSize(size.width, size.height));
    engine.SetDC(&dc);
}

void TestPane::ShowSliceThrough(Vec3f point)
{
    // Any object will do as the active one.
    if (!engine.GetActiveObject())
        engine.SetActiveIndex(scene.AddEntry(MakeRef<IVDependency>(), nullptr, -1));
    Draw();
    IVParClip slice;
    slice.forced = true;
    // The plane is given in output space, where z is the viewing axis, so its normal needs no
    // conversion. It stays where it is when the view changes later.
    slice.clip = {{0, 0, 1}, engine.GetSceneToOutput().Apply(point)};
    engine.SetParameter(slice);
}

void TestPane::Draw()
{
    engine.Invalidate();
    engine.Draw();
}

MPoint TestPane::GetPixelOf(Vec3f point) const
{
    return engine.GetSceneToOutput().Apply(point).XY().As<int>();
}

std::vector<MPoint> TestPane::GetDrawnPixels() const
{
    std::vector<MPoint> pixels;
    const MSize size = dc.GetDeviceSize();
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            if (dc.GetPixel({x, y}) != IVColor::Black)
                pixels.push_back({x, y});
        }
    }
    return pixels;
}

MMouseEvent TestPane::PointAt(const IVObject& object, Vec3f point)
{
    // The object must already be an entry of the scene, since its parameter is looked up by its
    // index there.
    engine.SetObjectTransformFor(object, MappingMode::Pixel);
    return {engine, scene.GetPar(scene.FindObjectByPointer(&object)), engine.WorldToDevice(point)};
}

void TestPane::SavePicture(const std::string& name) const
{
    dc.GetImage().save(QString::fromStdString(ArtifactPath(name)));
}

void TestPane::SendUpdate(MUpdateBase& notice)
{
    // Updates of other kinds are dropped. Only the address of the first parameter object is kept,
    // which is enough for comparing notices.
    if (const auto* info = notice.DynCast<MUpdateInfo>())
        notices.push_back({info->code, info->GetParamObject(0)});
}
