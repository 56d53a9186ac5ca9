/*
 * Builds a complete slice view in memory and plays the part of the window and the document around
 * it. The constructor fills the scene with one image object under three slice parameters and
 * connects a single engine to a memory device. Mouse input goes through Hit(), which finds the
 * entry that takes a pixel, and Drag(), which sends that entry the press, the moves and the
 * release. Notices come back through SendUpdate(), which records them and adds new objects to the
 * scene.
 */
#include "scene/support/SlicePane.h"

#include "scene/polylines/MLayerdBaseGlobal.h"
#include "segmentation/support/TestMasks.h"

SlicePane::SlicePane(const MImageVolumeRef& images, MSize size)
    : dc(size)
{
    image->SetImageVolume(images);
    image->SetMaskVolume(MakeThresholdedMasks(*images));
    const MScanGeometry& geometry = *images->GetScanGeometry();
    MOrientationCode code;
    CopyOrientation(code, geometry.orientation, true);
    scene.Set(code, {geometry.pixelSize, geometry.pixelSize, geometry.sliceDistance}, {});
    IVAxisOrient axis;
    axis.Copy(scene);
    image->SetAxis(axis);

    const Vec3f middle = image->GetBox3D().GetCentre();
    axial->SetOrientation(SliceKind::Axial, middle.z);
    coronal->SetOrientation(SliceKind::Coronal, middle.y);
    sagittal->SetOrientation(SliceKind::Sagittal, middle.x);
    for (const auto& parameter : {axial, coronal, sagittal}) {
        parameter->UpdateMaskColours(GetMasks(), *image->GetGreyTable());
        scene.AddEntry(image, parameter);
    }

    grid.SetGrid(1, 1);
    grid.AttachAll(this, this);
    grid.SetSceneAll(&scene);
    grid.SetDC(&dc);
    GetEngine().SetPalette(axial->GetPalette());
    GetEngine().SetPixelCentreMode(true);
    SetRowZeroAtTop(false);
    Show(axial);
}

// The body runs before any member is destroyed, so the grid lets go of the device while both still
// exist.
SlicePane::~SlicePane()
{
    grid.SetDC(nullptr);
}

void SlicePane::Show(const MRefHandle<IVParImageSeg3D>& parameter)
{
    parameter->UpdateMaskColours(GetMasks(), *image->GetGreyTable());
    // The search returns the entry count when it finds nothing. It is repeated below because a new
    // entry has an index by then.
    if (scene.FindEntryByPointers(image.Get(), parameter.Get()) == scene.GetCount())
        scene.AddEntry(image, parameter);
    GetEngine().SetActiveIndex(scene.FindEntryByPointers(image.Get(), parameter.Get()));
    grid.LayoutClient(dc.GetDeviceSize().width, dc.GetDeviceSize().height);
    grid.UpdateViewPoints();
    Draw();
}

void SlicePane::Draw()
{
    grid.Invalidate();
    grid.Draw();
}

void SlicePane::SetRowZeroAtTop(bool atTop)
{
    IVParEngine settings;
    settings.flags |= IVParEngine::kPrinterCompatible | (atTop ? IVParEngine::kRowZeroAtTop : 0);
    GetEngine().SetParameters(settings);
}

// Scales the stored units down to millimetres and places the height of the first image at the
// scene origin, so a scan starting at 50 mm has its height 500000 there. The returned reference
// relies on the scene entry to keep the database alive.
MLayerdBaseGlobal& SlicePane::AddPolylineDatabase()
{
    const MImageVolume& images = *image->GetImageVolume();
    constexpr auto kUnit = static_cast<float>(1 / kUnitsPerMillimetre);
    IVAxisOrient axis;
    axis.Set(scene.GetOrientation(), {kUnit, kUnit, kUnit}, {});
    axis.PlacePoint({0, 0, images.GetSlicePosition(0) / kUnit}, {});

    const auto database = MakeRef<MLayerdBaseGlobal>();
    database->SetAxis(axis);
    database->SetScanGeometry(images.GetScanGeometry());
    scene.AddEntry(database, database->CreateDefaultPar());
    return *database;
}

MPoint SlicePane::GetPixelOf(Vec3f voxel) const
{
    return GetEngine().GetSceneToOutput().Apply(voxel).XY().As<int>();
}

// The engine is first switched to the matrix of the entry, so an event has to be made for the
// object that will receive it, right before the call.
MMouseEvent SlicePane::PointAt(int entry, MPoint pixel, MouseToolId tool, MMouseKeys keys, int hitCode)
{
    IVEngine& engine = GetEngine();
    engine.SetObjectTransform(scene.GetEntryMatrix(entry), MappingMode::Pixel);
    const Vec2f point = pixel.As<float>();
    return {engine, scene.GetPar(entry), {point.x, point.y, engine.GetDepthAtOutput(point)}, tool, keys,
            hitCode};
}

// Stops at the first entry with a hit code other than 0 and remembers it for Drag(). The event is
// then built anew, since the ones used for asking carry the code 0.
MMouseEvent SlicePane::Hit(MPoint pixel, MouseToolId tool, MMouseKeys keys)
{
    int hitCode = 0;
    for (int step = 0; step < scene.GetCount() && hitCode == 0; ++step) {
        m_hitEntry = scene.GetPickIndex(step, GetEngine().GetActiveIndex());
        if (auto* const object = dynamic_cast<IVObjectMouse*>(scene.GetObject(m_hitEntry)))
            hitCode = object->HitTest(PointAt(m_hitEntry, pixel, tool, keys, 0));
    }
    return PointAt(m_hitEntry, pixel, tool, keys, hitCode);
}

// Needs at least one pixel. A hit code other than 0 implies that the cast succeeded, so it is
// tested before the object is used. Later events keep the entry and the hit code of the press,
// even when the pointer has left the object.
bool SlicePane::Drag(MouseToolId tool, const std::vector<MPoint>& pixels, MMouseKeys keys)
{
    keys.left = true;
    const MMouseEvent press = Hit(pixels.front(), tool, keys);
    auto* const object = dynamic_cast<IVObjectMouse*>(scene.GetObject(m_hitEntry));
    if (press.hitCode == 0 || !object->OnLButtonDown(press))
        return false;
    for (size_t i = 1; i < pixels.size(); ++i)
        object->OnLButtonDrag(PointAt(m_hitEntry, pixels[i], tool, keys, press.hitCode));
    object->OnLButtonUp(PointAt(m_hitEntry, pixels.back(), tool, keys, press.hitCode));
    return true;
}

void SlicePane::SendUpdate(MUpdateBase& notice)
{
    const auto* const info = notice.DynCast<MUpdateInfo>();
    if (!info) {
        otherNotices.emplace_back(notice.GetDynClass().GetName());
        return;
    }
    notices.push_back(*info);
    // The image is excluded because the constructor and Show() make its entries.
    if (auto* const object = info->GetParamObject<IVObject>(0);
        info->code == NoticeCode::ObjectAdded && object != image.Get())
        scene.AddEntry(object, info->GetParamObject<IVPar>(1));
}
