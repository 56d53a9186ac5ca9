/*
 * Drags a line over a slice and makes something of it at the release: a resampled slice through it
 * or a profile along it. Each drag keeps its ends twice, in pane pixels for the inverted line on
 * the screen and in voxels or slice pixels for the result. The two pairs must change together. The
 * screen line is erased first at the release, since the steps after it can return early or make
 * others draw.
 */
#include "scene/image/drags/LineDrags.h"

#include "core/notices/MUpdateInfo.h"
#include "imaging/pixels/MStridedView.h"
#include "scene/base/IVScene.h"
#include "scene/engine/IVEngine.h"
#include "scene/image/IVImageProfile.h"
#include "scene/image/IVImageSeg3D.h"
#include "scene/image/SliceAxes.h"
#include "scene/parameters/IVParBaseLine.h"

namespace {

void SendAdded(const IVEngine& engine, IVObject& object, IVPar& parameter)
{
    MUpdateInfo(engine.GetSender(), engine.GetTarget(), NoticeCode::ObjectAdded)
        .SetParamObject(0, &object)
        .SetParamObject(1, &parameter)
        .Send();
}

/// The line lies in a slice across the axis, and the plane reaches through the whole volume along it.
MSlicePlane DrawOutLine(Vec3f start, Vec3f end, int axis, Vec3f extent)
{
    constexpr float kQuarterTurnClockwise = -90;
    MSlicePlane plane{.origin = start, .direction = end - start};
    plane.normal = RotateVector(Normalized(plane.direction), axis, kQuarterTurnClockwise);
    // The plane starts at 0 on the axis and spans the extent there. A line from (10, 20, 5) to
    // (40, 20, 5) in an axial slice gives origin (10, 20, 0) and direction (30, 0, 0).
    plane.origin[axis] = 0;
    plane.size[axis] = extent[axis];
    return plane;
}

} // namespace

void MRubberLine::MoveEnd(const IVEngine& engine, MPoint end)
{
    // Erases the line at its old end, so this has to happen before m_end changes.
    Invert(engine);
    m_end = end;
    Invert(engine);
}

void MRubberLine::Invert(const IVEngine& engine) const
{
    MDeviceContext* const dc = engine.GetDC();
    // A line without length is skipped both when drawn and when erased, so the pairs of inversions
    // still match.
    if (!dc || m_start == m_end)
        return;
    const MSavedDC saved(*dc);
    dc->SelectPen({});
    dc->SetRasterOp(RasterOp::Not);
    dc->DrawLine(m_start, m_end);
}

MCutLineDrag::MCutLineDrag(IVImageSeg3D& image, const MMouseEvent& event)
    : MSliceDrag(image)
    , m_line(GetPanePixel(event))
    , m_start(GetVolumePoint(event))
    , m_end(m_start)
{
}

void MCutLineDrag::Move(const MMouseEvent& event, IVParImageSeg3D& parameter)
{
    // Off the volume both ends stay at the last good point, and the cut matches the line that is
    // seen.
    if (const Vec3f point = GetVolumePoint(event); m_image.IsOnVolume(parameter, event.engine, point)) {
        m_end = point;
        m_line.MoveEnd(event.engine, GetPanePixel(event));
    }
}

void MCutLineDrag::End(const MMouseEvent& event, IVParImageSeg3D& parameter)
{
    IVEngine& engine = event.engine;
    m_line.Invert(engine);
    const auto axes = GetSliceAxes(parameter.kind);
    if (!axes || m_start == m_end || !engine.GetScene())
        return;

    const auto cut = MakeRef<IVParImageSeg3D>();
    // The copy brings the other settings of the shown slice along; kind and plane are then
    // replaced.
    cut->CopyFrom(parameter);
    cut->kind = SliceKind::Resampled;
    cut->plane = DrawOutLine(m_start, m_end, axes->across, m_image.GetBox3D().max);
    // The slice joins the scene before anyone is told of it or asked to show it.
    engine.GetScene()->AddEntry(&m_image, cut);
    SendAdded(engine, m_image, *cut);
    LookAt(*cut, engine);
}

MProfileLineDrag::MProfileLineDrag(IVImageSeg3D& image, const MMouseEvent& event)
    : MSliceDrag(image)
    , m_line(GetPanePixel(event))
    , m_start(GetSlicePixel(event))
    , m_end(m_start)
{
}

void MProfileLineDrag::Move(const MMouseEvent& event, IVParImageSeg3D& parameter)
{
    // In a row of cross-sections the pointer can stray into the next one.
    if (!event.HasDepth() || event.point.z == kOutsideDepth
        || event.engine.GetActiveParameter() != &parameter)
        return;
    m_end = GetSlicePixel(event);
    m_line.MoveEnd(event.engine, GetPanePixel(event));
}

void MProfileLineDrag::End(const MMouseEvent& event, IVParImageSeg3D& parameter)
{
    m_line.Invert(event.engine);
    // Compares pane pixels, so a press and release on one pixel makes no profile.
    if (m_line.GetStart() != m_line.GetEnd())
        CreateProfile(event.engine, parameter);
}

void MProfileLineDrag::CreateProfile(const IVEngine& engine, IVParImageSeg3D& parameter)
{
    const auto profile = MakeRef<IVImageProfile>();
    profile->CopyAxisFrom(m_image);
    profile->SetLine(m_start, m_end, m_line.GetStart(), m_line.GetEnd());
    profile->SetSlice(parameter);
    MMaskImage8 levels = m_image.GetSliceLevels(parameter);
    profile->Compute(levels, m_image.GetGreyTable());

    // The temporary reference lasts until this statement ends, so the parameter outlives the
    // sending of the notice.
    SendAdded(engine, *profile, *MakeRef<IVParBaseLine>(MStroke{.colour = IVColor::Red}));
    MUpdateInfo(engine.GetSender(), engine.GetTarget(), NoticeCode::ProfileDialog)
        .SetParamObject(0, profile.Get())
        .Send();
}
