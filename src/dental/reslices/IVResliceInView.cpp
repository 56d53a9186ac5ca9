/*
 * Shows a reslice as a line in axial views and answers the mouse and the popup menu there. HitTest
 * tells the ends from the line, and the button handlers drag an end of an active reslice, whose
 * points change only when the button is released. Commands either change the reslice and announce
 * it, or send a notice that asks others to act, as for deleting and looking at it.
 */
#include "core/geometry/Segments.h"
#include "core/notices/MUpdateInfo.h"
#include "dental/PlanningColours.h"
#include "dental/PlanningDisplay.h"
#include "dental/reslices/IVResliceSetReformat.h"
#include "render/context/MDeviceContext.h"
#include "scene/base/Drawing.h"
#include "scene/engine/IVEngine.h"
#include "scene/notices/ObjectNotices.h"

namespace {

constexpr int kMarkerRadius = 2;
/// So many cross-sections of a reformat apart, one is labelled and sticks out by a part of its length.
constexpr int kLabelInterval = 5;
constexpr float kLabelledOverhang = 0.2f;

// A reslice that a view or the printed page shows is highlighted, whether or not it is active. A
// kind beyond the table is drawn like kind 0.
MStroke GetStroke(const IVReslice& reslice)
{
    const auto kind = static_cast<size_t>(reslice.GetKind());
    const auto& [active, normal, highlighted] =
        ResliceLineParameters[kind < ResliceLineParameters.size() ? kind : 0];
    if (reslice.GetViewCount() > 0 || reslice.GetPrintMark() == PrintMark::OnPage)
        return highlighted;
    return reslice.IsActive() ? active : normal;
}

} // namespace

bool IVReslice::Draw2D(IVEngine& engine, IVPar*, MDeviceContext& dc, DrawPass)
{
    if (!IsVisible())
        return false;
    // Other views draw nothing, but still answer true, unlike a hidden reslice.
    if (!ShowsAxialSlice(engine))
        return true;
    m_drag.OnRedrawn(engine);
    const MSavedDC saved(dc);
    SelectMarkerStyle(dc, GetStroke(*this), {.height = kSmallLabelHeight});
    dc.SelectBrush(MBrush::Hollow());

    if (m_kind != ResliceKind::Child) {
        DrawMarker(dc, ProjectToPixel(engine, m_p1), kMarkerRadius);
        DrawMarker(dc, ProjectToPixel(engine, m_p2), kMarkerRadius);
    }
    // Of the regular cross-sections, the one named 10 sticks out and the one named 12 does not.
    const bool sticksOut = m_kind == ResliceKind::Regular && LeadingInt(GetName()) % kLabelInterval == 0;
    // The overhang is added at both ends: a line of 50 mm gets 10 mm on each side and is drawn 70
    // mm long. The markers above stay at the true ends, which are the ones that HitTest looks for.
    const Vec3f overhang = sticksOut ? (m_p2 - m_p1) * kLabelledOverhang : Vec3f();
    const MPoint start = ProjectToPixel(engine, m_p1 - overhang);
    dc.DrawLine(start, ProjectToPixel(engine, m_p2 + overhang));
    // Children, turned reslices and the regular ones in between stay without a name, which keeps a
    // dense set readable.
    if (sticksOut || m_kind == ResliceKind::Free || m_kind == ResliceKind::InPoint)
        dc.TextOut(start, GetName());
    if (HasPlaceOnCurve())
        DrawMarker(dc, ProjectToPixel(engine, m_centre), kMarkerRadius);
    return true;
}

int IVReslice::HitTest(const MMouseEvent& event)
{
    // After a reformat the lines cover the curve, and would take every click that is meant for it.
    const bool isForOthers =
        event.tool == MouseToolId::SelectImplant || event.tool == MouseToolId::CrossSectionOnCurve;
    if (isForOthers || !IsVisible() || !event.HasDepth() || !ShowsAxialSlice(event.engine))
        return kMiss;
    const Vec3f first = event.engine.WorldToDevice(m_p1);
    const Vec3f second = event.engine.WorldToDevice(m_p2);
    // The ends are tested before the line, since a click on an end is near the line as well. Where
    // both ends are within reach, p1 wins.
    if (GetScreenDistance(first, event.point) < kPointReach)
        return kFirstPoint;
    if (GetScreenDistance(second, event.point) < kPointReach)
        return kSecondPoint;
    return IsPointNearSegment2D(first.XY(), second.XY(), event.point.XY(), kLineReach) ? kLine : kMiss;
}

bool IVReslice::OnLButtonDown(const MMouseEvent& event)
{
    // A hit on the line itself starts no drag, nor does a hit on an end while the reslice is not
    // active.
    if (!m_active || (event.hitCode != kFirstPoint && event.hitCode != kSecondPoint))
        return false;
    // The index 0 or 1 refers to the order p1, p2, which OnLButtonUp must keep when it hands over
    // its array.
    m_drag.Begin(event, std::array{m_p1, m_p2}, event.hitCode == kFirstPoint ? 0 : 1);
    return true;
}

void IVReslice::OnLButtonDrag(const MMouseEvent& event)
{
    // Asked again during the drag, because the Active command can clear the flag.
    if (m_active && m_drag.IsActive() && event.HasDepth())
        m_drag.SlideTo(event.point.XY(), event.engine);
}

void IVReslice::OnLButtonUp(const MMouseEvent& event)
{
    if (!m_active || !m_drag.IsActive())
        return;
    // The drag ends on a copy, so that the new points go in through SetPoints and the picture
    // follows before the views are told.
    std::array points{m_p1, m_p2};
    m_drag.End(event, points);
    SetPoints(points[0], points[1]);
    SendChanged(event.engine);
}

bool IVReslice::AddPopupItems(IVPar*, MPopupMenu& menu, int)
{
    menu.AddTitle(Sprintf("Cross-Section %s", GetName().c_str()));
    menu.Add(PopupCommand::LookAt1x1, "Look At &1x1");
    // Offered only where there are others to show beside it.
    if (HasSiblings())
        menu.Add(PopupCommand::LookAtNx1, "Look At &Nx1");
    menu.Add(PopupCommand::Delete, "&Delete");
    menu.Add(PopupCommand::Visible, "&Visible");
    menu.AddSeparator();
    menu.Add(PopupCommand::DeleteSet, "&Delete Set");
    menu.Add(PopupCommand::ShowAllCrossSections, "Make all Cross-Sections Visible");
    menu.Add(PopupCommand::HideAllCrossSections, "Make all Cross-Sections Invisible");
    return true;
}

bool IVReslice::OnUpdateCommandUI(MPopupItem& item, IVPar*, IVEngine&)
{
    return CheckStateItem(item, m_active, IsVisible());
}

bool IVReslice::OnCommand(PopupCommand command, IVPar*, IVEngine& engine)
{
    switch (command) {
    case PopupCommand::LookAt1x1:
    case PopupCommand::LookAtNx1:
        LookAt(engine.GetSender(), engine.GetTarget(), command);
        return true;
    case PopupCommand::Delete:
    case PopupCommand::DeleteSet:
        return DeleteWithSet(command == PopupCommand::DeleteSet, engine);
    case PopupCommand::Properties:
        return m_active;
    case PopupCommand::ExportPoints:
        return ExportText();
    case PopupCommand::Active:
        // A child cannot be made active, so its ends are never dragged through this command.
        if (m_kind == ResliceKind::Child)
            return false;
        m_active = !m_active;
        SendChanged(engine);
        return true;
    case PopupCommand::ToggleShading:
    case PopupCommand::Visible:
        // ToggleShading makes the reslice visible in any case, while Visible switches between the
        // two states.
        SetVisible(command == PopupCommand::ToggleShading || !IsVisible());
        SendChanged(engine);
        return true;
    case PopupCommand::ShowAllCrossSections:
    case PopupCommand::HideAllCrossSections:
        return ShowWholeSet(command == PopupCommand::ShowAllCrossSections, engine);
    default:
        return false;
    }
}

// Only asks for the deletion, by a notice. In a set of five, Delete names this reslice and
// DeleteSet the whole set.
bool IVReslice::DeleteWithSet(bool wholeSet, const IVEngine& engine)
{
    IVResliceSet* const set = GetSet();
    // The last member takes its set along, so that no empty set stays behind. Without a set, even
    // DeleteSet names just the reslice.
    const bool setGoes = set && (wholeSet || set->GetMemberCount() == 1);
    MUpdateDeleteTreeItem(engine.GetSender(), engine.GetTarget(), setGoes ? set->MakeHandle() : MakeHandle())
        .Send();
    return true;
}

bool IVReslice::ShowWholeSet(bool visible, const IVEngine& engine)
{
    // Only a reformat set can be switched as a whole. For any other reslice the command counts as
    // not handled.
    auto* const set = GetSupplier<IVResliceSetReformat>(0);
    if (!set)
        return false;
    set->SetAll(visible);
    // One notice for the set stands for the change in all its members.
    MUpdateInfo(engine.GetSender(), engine.GetTarget(), NoticeCode::ObjectChanged)
        .SetParamObject(0, set)
        .Send();
    return true;
}
