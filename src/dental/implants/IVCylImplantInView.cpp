/*
 * Draws an implant, finds the part of it under the mouse, and handles dragging and the popup menu.
 * The hit code from HitTest decides whether OnLButtonDown hands one point or both to the rubber
 * band. The implant itself stays put during the drag; OnLButtonUp fetches the final points, sets
 * them and reports the change. A view whose engine has an active object is treated as a slice
 * view, which affects both what is drawn and what can be hit.
 */
#include "core/geometry/Segments.h"
#include "core/notices/MUpdateInfo.h"
#include "dental/PlanningDisplay.h"
#include "dental/implants/IVCylImplant.h"
#include "render/context/MDeviceContext.h"
#include "scene/base/Drawing.h"
#include "scene/base/IVScene.h"
#include "scene/engine/IVEngine.h"
#include "scene/image/IVParImageSeg3D.h"
#include "scene/image/MSliceSource.h"

#include <algorithm>
#include <cstdlib>

namespace {

// In pixels.
constexpr int kMarkerRadius = 2;
constexpr int kLabelGap = 3;
// Compared with a squared distance, so the reach is a little under 4 pixels: an offset of (3, 2)
// gives 13 and hits, while (4, 0) gives 16 and misses.
constexpr float kSquaredGripReach = 15;
constexpr float kBodyReach = 10;

/// Far enough beyond the top to show where the implant comes out of the crown.
std::array<Vec3f, 2> GetAxisLine(Vec3f p1, Vec3f p2)
{
    // With p1 at 0 and p2 at 10 along the axis, the line runs from -30 to 20: three times their
    // distance beyond the top and once beyond p2.
    return {4.0f * p1 - 3.0f * p2, 2.0f * p2 - p1};
}

/// The x, in the object's coordinates, of the sagittal slice.
std::optional<float> FindSagittalPlane(const IVScene& scene, const IVObject& object)
{
    for (const IVScene::Entry& entry : scene.GetEntries()) {
        // The first sagittal slice in the scene decides.
        const auto* const slice = entry.par.As<IVParImageSeg3D>();
        if (slice && slice->kind == SliceKind::Sagittal && entry.object.As<MSliceSource>()) {
            // Cut down to a whole slice, so 12.7 counts as 12, before the conversion to the
            // object's coordinates.
            const Vec3f voxel{std::trunc(slice->plane.origin.x), 0, 0};
            return entry.object->GetRelativeMatrix(object.GetAxis()).Apply(voxel).x;
        }
    }
    return std::nullopt;
}

/// Where a label that starts beside `point` is shown whole: on its right, or on its left when the right
/// lacks the room, and kept within the area that is drawn on, as near to the point as that allows.
MPoint PlaceLabel(const MDeviceContext& dc, MPoint point, std::string_view text)
{
    // In device pixels, where the text grows right and down whatever the mapping.
    const MSize extent = dc.GetTextExtent(text);
    const MRect size = dc.LPtoDP(MRect{0, 0, extent.width, extent.height});
    const MRect area = dc.LPtoDP(dc.GetClipBox());
    const MPoint anchor = dc.LPtoDP(point);
    const int width = size.GetWidth();
    const int height = size.GetHeight();
    // Without its sign, since a mapping that mirrors x would make the width negative.
    const int gap = std::abs(dc.LPtoDP(MRect{0, 0, kLabelGap, 0}).GetWidth());

    // In an area from 0 to 200, a label 40 wide at 190 with a gap of 3 would end at 233. The left
    // side has room, as 190 - 3 - 40 = 147, so the label starts there.
    MPoint corner{anchor.x + gap, anchor.y};
    if (corner.x + width > area.right && anchor.x - gap - width >= area.left)
        corner.x = anchor.x - gap - width;
    // The lower bound is applied last, so a text too wide for the area starts at its left edge and
    // loses its end rather than its beginning.
    corner.x = std::max(area.left, std::min(corner.x, area.right - width));
    corner.y = std::max(area.top, std::min(corner.y, area.bottom - height));
    return dc.DPtoLP(corner);
}

} // namespace

bool IVCylImplant::Draw(IVEngine& engine, IVPar* par)
{
    // Slice views are left to Draw2D.
    if (!IsVisible() || engine.GetActiveObject())
        return true;
    IVSTLBased::Draw(engine, par);
    const auto [from, to] = GetAxisLine(m_p1, m_p2);
    engine.SetParameter(IVParBaseLine({GetColour()}));
    engine.RasterLine(from, to);
    m_restorativeSpace.Draw(engine, par);
    m_abutment.Draw(engine, par);
    return true;
}

bool IVCylImplant::Draw2D(IVEngine& engine, IVPar* par, MDeviceContext& dc, DrawPass pass)
{
    if (!IsVisible())
        return false;
    m_drag.OnRedrawn(engine);
    const bool inSlice = engine.GetActiveObject() != nullptr;
    if (inSlice)
        IVSTLBased::Draw2D(engine, par, dc, pass);
    // Outside slices the markers are drawn whatever the position, and without the axis, which Draw
    // has already drawn there. In a slice they appear only if the implant cuts it; the attachments
    // below are not held back by this test.
    if (!inSlice || CutsShownSlice(*this, engine))
        DrawMarkers(engine, dc, inSlice);
    m_restorativeSpace.Draw2D(engine, par, dc, pass);
    m_abutment.Draw2D(engine, par, dc, pass);
    return true;
}

void IVCylImplant::DrawMarkers(const IVEngine& engine, MDeviceContext& dc, bool withAxis) const
{
    // Restores the pen and the marker style on return, so the attachments drawn next do not
    // inherit them.
    const MSavedDC saved(dc);
    SelectMarkerStyle(dc, {IVColor::White}, {});
    const MPoint top = ProjectToPixel(engine, m_p1);
    DrawMarker(dc, top, kMarkerRadius);
    DrawMarker(dc, ProjectToPixel(engine, m_p2), kMarkerRadius);
    // Of the strips of a panorama that show the implant, the one that shows its top names it.
    const int rank = engine.IsInViewport(dc.LPtoDP(top)) ? 0 : 1;
    engine.WriteName(dc, {this, rank}, PlaceLabel(dc, top, GetName()), GetName());
    if (withAxis) {
        dc.SelectPen({PenStyle::Solid, 1, GetColour(), &dc});
        DrawProjectedPolyline(engine, dc, GetAxisLine(m_p1, m_p2), false);
    }
}

int IVCylImplant::HitTest(const MMouseEvent& event)
{
    IVEngine& engine = event.engine;
    if (event.tool != MouseToolId::SelectImplant || !IsVisible() || !event.HasDepth())
        return kMiss;
    // One part cutting the slice is enough, so an implant can be picked by its abutment alone.
    if (engine.GetActiveObject() && !CutsShownSlice(*this, engine) && !CutsShownSlice(m_abutment, engine)
        && !CutsShownSlice(m_restorativeSpace, engine))
        return kMiss;

    const float attachedLength = m_abutment.GetSpec().GetLength() + m_restorativeSpace.GetLength();
    const Vec3f apex = GetEndPoint();
    // The body reaches past the top by the length of both attachments, measured straight along the
    // fixture axis even when the abutment is angled. With a fixture of 10 and attachments of 8 it
    // is 18 long.
    const Vec3f crown = m_p1 - attachedLength * Normalized(m_p2 - m_p1);
    const auto onScreen = [&](Vec3f point) { return engine.WorldToDevice(point).XY(); };
    const auto isInReach = [&](Vec3f point) {
        const Vec2f offset = onScreen(point) - event.point.XY();
        return Dot(offset, offset) <= kSquaredGripReach;
    };

    // Seen from its end the implant is all one spot, and moves as a whole.
    if (isInReach(apex) && isInReach(crown))
        return kBody;
    // The points are tested before the body: p1 lies on the body line, which would otherwise claim
    // every hit on it. Where both points are in reach, p1 wins.
    if (isInReach(m_p1))
        return kFirstPoint;
    if (isInReach(m_p2))
        return kSecondPoint;
    return IsPointNearSegment2D(onScreen(apex), onScreen(crown), event.point.XY(), kBodyReach) ? kBody
                                                                                               : kMiss;
}

Cursor IVCylImplant::SetCursor(const MMouseEvent& event)
{
    return event.hitCode == kBody ? Cursor::DragObject : Cursor::DragPoint;
}

bool IVCylImplant::OnLButtonDown(const MMouseEvent& event)
{
    if (!m_active || event.hitCode == kMiss)
        return false;
    const int point = event.hitCode == kFirstPoint ? 0 : 1;
    // The band gets copies of the points, so m_p1 and m_p2 keep their values until the button is
    // released.
    m_drag.Begin(event, std::array{m_p1, m_p2}, event.hitCode == kBody ? MRubberBand::kAllPoints : point);
    return true;
}

void IVCylImplant::OnLButtonDrag(const MMouseEvent& event)
{
    if (!m_active || !m_drag.IsActive())
        return;
    Vec2f place = event.point.XY();
    // Shift keeps the axis upright on the screen.
    if (event.keys.shift && event.hitCode != kBody)
        place.x = event.engine.WorldToDevice(event.hitCode == kFirstPoint ? m_p2 : m_p1).x;
    // Moves the band only; rebuilding the mesh waits for the release.
    m_drag.SlideTo(place, event.engine);
}

void IVCylImplant::OnLButtonUp(const MMouseEvent& event)
{
    if (!m_active || !m_drag.IsActive())
        return;
    // End() puts the dragged places into this array. SetPoints has to come before the notice, so
    // that whoever receives it finds the mesh and attachments up to date.
    std::array points{m_p1, m_p2};
    m_drag.End(event, points);
    SetPoints(points[0], points[1]);
    SendChanged(event.engine);
}

bool IVCylImplant::AddPopupItems(IVPar*, MPopupMenu& menu, int)
{
    menu.AddTitle(Sprintf("Implant %s", GetName().c_str()));
    if (m_active)
        menu.Add(PopupCommand::Delete, "&Delete");
    menu.Add(PopupCommand::Properties, "&Properties");
    // Also offered without a cross-section; EditPlacement then tells the user why it cannot be
    // done.
    menu.Add(PopupCommand::Placement, "P&lacement");
    menu.AddSeparator();
    menu.Add(PopupCommand::Active, "&Active");
    menu.Add(PopupCommand::Visible, "&Visible");
    menu.AddSeparator();
    menu.Add(PopupCommand::MirrorAroundAP, "&Mirror around A-P");
    return true;
}

bool IVCylImplant::OnUpdateCommandUI(MPopupItem& item, IVPar*, IVEngine&)
{
    return CheckStateItem(item, m_active, IsVisible());
}

bool IVCylImplant::OnCommand(PopupCommand command, IVPar*, IVEngine& engine)
{
    switch (command) {
    case PopupCommand::Delete:
        if (!m_active)
            return false;
        SendDeleted(engine);
        return true;
    case PopupCommand::Properties:
        if (!EditProperties())
            return false;
        SendChanged(engine);
        return true;
    case PopupCommand::Placement:
        // No SendChanged here, because EditPlacement sends a notice for each change it applies.
        return EditPlacement(engine.GetSender(), engine.GetTarget());
    case PopupCommand::Active:
        SetActive(!m_active);
        return true;
    case PopupCommand::Visible:
        if (!m_active)
            return false;
        // Not SetVisible, which would send a notice of its own besides the one below.
        ApplyVisible(!IsVisible());
        SendChanged(engine);
        return true;
    case PopupCommand::MirrorAroundAP:
        return AddMirrorImage(engine);
    default:
        return false;
    }
}

bool IVCylImplant::AddMirrorImage(const IVEngine& engine) const
{
    // Without a scene or a sagittal slice there is no mirror plane, and nothing is added.
    const auto x = engine.GetScene() ? FindSagittalPlane(*engine.GetScene(), *this) : std::nullopt;
    if (!x)
        return false;
    const auto image = MakeRef<IVCylImplant>();
    // The image is a separate implant with a name from its own constructor. MirrorFrom does not
    // copy the tooth position, so that stays 0.
    image->MirrorFrom(*this, *x);
    const MRefHandle<IVPar> par = image->CreateDefaultPar();
    MUpdateInfo(engine.GetSender(), engine.GetTarget(), NoticeCode::ObjectAdded)
        .SetParamObject(0, image.Get())
        .SetParamObject(1, par.Get())
        .Send();
    return true;
}
