/*
 * Shows the curve in axial views and turns mouse and menu input into edits. A hit test records
 * which point or segment lies under the mouse; the button handlers and Add Point then work from
 * that record. A drag moves a rubber band and leaves the stored points alone until the button is
 * released, when the new points are set and announced. Edits and state changes are sent out as
 * notices, so other objects can react to them.
 */
#include "core/geometry/Segments.h"
#include "core/notices/MUpdateInfo.h"
#include "dental/PlanningColours.h"
#include "dental/PlanningDisplay.h"
#include "dental/TextExport.h"
#include "dental/curve/IVDentalPolyline.h"
#include "dental/reslices/IVResliceSetReformat.h"
#include "render/context/MDeviceContext.h"
#include "scene/base/Drawing.h"
#include "scene/engine/IVEngine.h"
#include "scene/notices/ObjectNotices.h"

namespace {

constexpr int kMarkerRadius = 2;

void TellActiveDocument(IVDentalPolyline& curve)
{
    MUpdateInfo(NoticeCode::ObjectChanged).SetParamObject(0, &curve).Send();
}

// The type of the detail depends on the change: a point index for CurvePointMoved and
// CurveReshaped, an MTransform for CurveMoved. Receivers must read it accordingly.
template <class Detail>
void SendEdit(IVDentalPolyline& curve, const IVEngine& engine, ObjectChange change, const Detail& detail)
{
    MUpdateInfo(engine.GetSender(), engine.GetTarget(), NoticeCode::ObjectChanged)
        .SetSubCode(change)
        .SetParamObject(0, &curve)
        .SetParamData(1, detail)
        .Send();
}

} // namespace

void IVDentalPolyline::Activate()
{
    m_active = true;
    TellActiveDocument(*this);
}

void IVDentalPolyline::Deactivate()
{
    m_active = false;
    TellActiveDocument(*this);
}

void IVDentalPolyline::Show()
{
    SetVisible(true);
    TellActiveDocument(*this);
}

void IVDentalPolyline::Hide()
{
    SetVisible(false);
    TellActiveDocument(*this);
}

// Points are numbered from 0, one per line. An empty curve still exports its heading, without the
// count.
void IVDentalPolyline::ExportPoints() const
{
    std::string text = "Polylines\n";
    if (!m_points.empty())
        text += Sprintf("point list polyline:\nnumber of points: %d\n", GetPointCount());
    for (int i = 0; i < GetPointCount(); ++i)
        text += Sprintf("%d %f %f %f\n", i, m_points[i].x, m_points[i].y, m_points[i].z);
    ExportTextFile("polyl1.txt", text);
}

bool IVDentalPolyline::Draw2D(IVEngine& engine, IVPar*, MDeviceContext& dc, DrawPass)
{
    if (!IsVisible() || !ShowsAxialSlice(engine))
        return true;
    // Needed before the label is drawn, which takes its position from the first point.
    if (m_points.empty())
        return false;
    m_drag.OnRedrawn(engine);
    const MSavedDC saved(dc);
    SelectMarkerStyle(dc, {m_active ? PanoramicCurveColorFirst : PanoramicCurveColorSecond},
                      {.height = kSmallLabelHeight, .weight = kBoldFontWeight});
    DrawProjectedPolyline(engine, dc, m_points, false);
    for (const Vec3f point : m_points)
        DrawMarker(dc, ProjectToPixel(engine, point), kMarkerRadius);
    dc.TextOutInClipBox(ProjectToPixel(engine, m_points.front()), GetName());
    return true;
}

// Distances are compared in device coordinates, so the reach stays the same at any zoom. A hit
// leaves its index behind for the handlers that follow; a miss leaves the earlier one in place.
int IVDentalPolyline::HitTest(const MMouseEvent& event)
{
    if (!event.HasDepth() || !IsVisible() || event.tool == MouseToolId::SelectImplant
        || !ShowsAxialSlice(event.engine))
        return kMiss;

    Vec3f previous;
    for (int i = 0; i < GetPointCount(); ++i) {
        const Vec3f point = event.engine.WorldToDevice(m_points[i]);
        // Tested before the segment that ends here, and one step ahead of the one that starts
        // here, so a point wins over both its segments and can be grabbed.
        if (GetScreenDistance(point, event.point) <= kPointReach) {
            m_hitIndex = i;
            return kPoint;
        }
        if (i > 0 && IsPointNearSegment2D(previous.XY(), point.XY(), event.point.XY(), kLineReach)) {
            // For a segment this is the index of its end point, which is also the segment's number
            // and at least 1. For a point hit the index can be 0.
            m_hitIndex = i;
            // Kept in world coordinates, because the new cross-section is to stand where the curve
            // was clicked.
            m_pickedPoint = event.engine.DeviceToWorld(event.point);
            return event.tool == MouseToolId::CrossSectionOnCurve ? kCrossSectionPlace : kSegment;
        }
        previous = point;
    }
    return kMiss;
}

Cursor IVDentalPolyline::SetCursor(const MMouseEvent& event)
{
    if (event.hitCode == kMiss)
        return Cursor::Unchanged;
    return event.hitCode == kPoint ? Cursor::DragPoint : Cursor::DragObject;
}

bool IVDentalPolyline::OnLButtonDown(const MMouseEvent& event)
{
    // The recorded index may be older than the present points, so it is checked again before use.
    if (!m_active || !event.HasDepth() || m_hitIndex >= GetPointCount())
        return false;
    // A press with the cross-section tool is accepted but starts no drag; the work is done on
    // release.
    if (event.hitCode == kPoint || event.hitCode == kSegment)
        m_drag.Begin(event, m_points, event.hitCode == kPoint ? m_hitIndex : MRubberBand::kAllPoints);
    return true;
}

void IVDentalPolyline::OnLButtonDrag(const MMouseEvent& event)
{
    if (m_active && m_drag.IsActive() && event.hitCode != kCrossSectionPlace && event.HasDepth())
        m_drag.SlideTo(event.point.XY(), event.engine);
}

void IVDentalPolyline::OnLButtonUp(const MMouseEvent& event)
{
    if (!m_active)
        return;
    if (event.hitCode == kCrossSectionPlace)
        AddCrossSectionInPoint(event.engine);
    else if (m_drag.IsActive())
        CommitDrag(event);
}

// Works on a copy, since the original heights are needed until SetPoints replaces the points.
void IVDentalPolyline::CommitDrag(const MMouseEvent& event)
{
    std::vector<Vec3f> moved = m_points;
    const Vec3f offset = m_drag.End(event, moved);
    // The curve stays exactly in its plane, whatever the rounding of the view.
    for (size_t i = 0; i < moved.size(); ++i)
        moved[i].z = m_points[i].z;
    SetPoints(std::move(moved));

    // Dragging a segment moves the whole curve, so receivers get the shift itself, with no z part
    // because the heights were restored. Dragging a point sends only its index.
    if (const int index = m_drag.GetHeldPoint(); index != MRubberBand::kAllPoints)
        SendEdit(*this, event.engine, ObjectChange::CurvePointMoved, index);
    else
        SendEdit(*this, event.engine, ObjectChange::CurveMoved,
                 MTransform::Translation({offset.x, offset.y, 0}));
}

void IVDentalPolyline::AddCrossSectionInPoint(const IVEngine& engine)
{
    // Segments start at 1, so an index of 0 or one past the last point ends here.
    if (!IsValid({m_hitIndex}))
        return;
    const auto set = MakeRef<IVResliceSetReformat>();
    set->CreateAtPoint(*this, m_pickedPoint, m_hitIndex);
    // The set is filled before it is announced, so receivers see it with its children.
    set->AddChildren();
    MUpdateInfo(engine.GetSender(), engine.GetTarget(), NoticeCode::ObjectAdded)
        .SetParamObject(0, set.Get())
        .Send();
}

// Halves the hit segment at its middle, not at the place clicked. With index 3 the new point
// becomes number 3 and the old point 3 becomes number 4. Index 0 falls back to the first segment;
// a curve with fewer than two points is left alone.
bool IVDentalPolyline::AddPoint(const IVEngine& engine)
{
    const int index = std::max(m_hitIndex, 1);
    if (!IsValid({index}))
        return false;
    m_points.insert(m_points.begin() + index, (m_points[index - 1] + m_points[index]) / 2);
    // The points were changed directly, so the length table must gain its entry before the notice
    // goes out.
    Rebuild();
    SendEdit(*this, engine, ObjectChange::CurveReshaped, index);
    return true;
}

bool IVDentalPolyline::AddPopupItems(IVPar*, MPopupMenu& menu, int hitCode)
{
    menu.AddTitle(Sprintf("Panoramic Curve '%s'", GetName().c_str()));
    menu.Add(PopupCommand::Delete, "&Delete");
    menu.Add(PopupCommand::Visible, "&Visible");
    menu.Add(PopupCommand::Active, "&Active");
    menu.AddSeparator();
    // Offered only on a segment, as the command needs one to divide.
    if (hitCode == kSegment)
        menu.Add(PopupCommand::AddPoint, "&Add Point");
    menu.Add(PopupCommand::Reformat, "&Reformat");
    return true;
}

bool IVDentalPolyline::OnUpdateCommandUI(MPopupItem& item, IVPar*, IVEngine&)
{
    CheckStateItem(item, m_active, IsVisible());
    return true;
}

bool IVDentalPolyline::OnCommand(PopupCommand command, IVPar*, IVEngine& engine)
{
    switch (command) {
    case PopupCommand::Delete:
        // An inactive curve refuses this and Visible, but accepts Active, which is how the menu
        // can release it again.
        if (!m_active)
            return false;
        // The curve doesn't remove itself; it sends a request with a handle to itself.
        MUpdateDeleteTreeItem(engine.GetSender(), engine.GetTarget(), MakeHandle()).Send();
        return true;
    case PopupCommand::ExportPoints:
        ExportPoints();
        return true;
    case PopupCommand::Reformat:
        Reformat(engine.GetSender(), engine.GetTarget());
        return true;
    case PopupCommand::AddPoint:
        return AddPoint(engine);
    case PopupCommand::Active:
        m_active = !m_active;
        SendChanged(engine);
        return true;
    case PopupCommand::Visible:
        if (!m_active)
            return false;
        SetVisible(!IsVisible());
        SendChanged(engine);
        return true;
    case PopupCommand::Activate:
        m_active = true;
        return true;
    default:
        return false;
    }
}
