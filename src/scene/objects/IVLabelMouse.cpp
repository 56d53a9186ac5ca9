/*
 * Handles the pointer, the popup menu and the property dialog for a label in a slice view.
 * HitTest() returns the constraint of the slice as the hit code, and OnLButtonDrag() casts that
 * code back for MoveTo(), so the enum values and the hit codes must stay the same numbers. During
 * a drag only the text box moves, shown as an inverted outline. OnLButtonUp() then lays the label
 * out again and reports the change. m_bandDrawn and m_grabOffset carry the state of the drag from
 * one event to the next.
 */
#include "core/MServiceSlot.h"
#include "render/context/MDeviceContext.h"
#include "scene/base/Drawing.h"
#include "scene/engine/IVEngine.h"
#include "scene/image/IVParImageSeg3D.h"
#include "scene/objects/IVLabel.h"

namespace {

using Constraint = IVLabel::Constraint;

/// Nothing in a view that shows no slice across an axis.
std::optional<Constraint> ConstraintOf(const IVEngine& engine)
{
    const auto* image = dynamic_cast<const IVParImageSeg3D*>(engine.GetActiveParameter());
    switch (image ? image->kind : SliceKind::None) {
    case SliceKind::Axial:
        return Constraint::KeepZ;
    case SliceKind::Coronal:
        return Constraint::KeepY;
    case SliceKind::Sagittal:
        return Constraint::KeepX;
    default:
        return std::nullopt;
    }
}

// The enum counts against the axes: KeepX (3) gives 0, KeepY (2) gives 1 and KeepZ (1) gives 2.
// Renumbering the enum breaks this.
int AxisOf(Constraint constraint)
{
    return static_cast<int>(Constraint::KeepX) - static_cast<int>(constraint);
}

// Cuts down to a step of 0.5, after adding 0.1 so that a size just short of a step still reaches
// it: 2.95 becomes 3, but 2.7 becomes 2.5. A positive size below 0.4 becomes 0.
float ToHalfMillimetres(float size)
{
    return std::trunc((size + 0.1f) * 2) / 2;
}

} // namespace

void IVLabel::DrawOutline(IVEngine& engine) const
{
    const std::optional<Constraint> constraint = ConstraintOf(engine);
    if (!constraint || !engine.GetDC())
        return;

    // The face of the box that looks at the viewer.
    const int first = 1 << (AxisOf(*constraint) + 1) % 3;
    const int second = 1 << (AxisOf(*constraint) + 2) % 3;
    const Box3f box = GetTextBox();
    // This order walks round the rectangle without crossing it. In an axial slice the indices are
    // 0, 1, 3 and 2.
    const Vec3f corners[] = {box.GetCorner(0), box.GetCorner(first), box.GetCorner(first | second),
                             box.GetCorner(second)};

    MDeviceContext& dc = *engine.GetDC();
    const MSavedDC saved(dc);
    // Inverting the same pixels a second time restores them, which is how MoveTo() erases a band.
    dc.SetRasterOp(RasterOp::Not);
    DrawProjectedPolyline(engine, dc, corners, true);
}

void IVLabel::MoveTo(IVEngine& engine, Vec3f centre, Constraint constraint)
{
    // The old band must be erased before Shift(), while the box still has the place where it was
    // drawn.
    if (std::exchange(m_bandDrawn, true))
        DrawOutline(engine);
    Vec3f offset = centre - GetCentre();
    offset[AxisOf(constraint)] = 0;
    Shift(offset);
    ClampToVolume();
    DrawOutline(engine);
}

int IVLabel::HitTest(const MMouseEvent& event)
{
    const std::optional<Constraint> constraint = ConstraintOf(event.engine);
    if (event.tool == MouseToolId::SelectImplant || !event.HasDepth() || !constraint)
        return kMiss;

    // The slice on which the label was placed counts, whichever way its height was rounded.
    constexpr float kRounding = 0.001f;
    const Vec3f point = event.engine.DeviceToWorld(event.point);
    const Box3f box = GetTextBox();
    for (const int axis : {0, 1, 2}) {
        if (point[axis] < box.min[axis] - kRounding || point[axis] > box.max[axis] + kRounding)
            return kMiss;
    }
    return static_cast<int>(*constraint);
}

Cursor IVLabel::SetCursor(const MMouseEvent& event)
{
    return event.hitCode == kMiss ? Cursor::Unchanged : Cursor::Crosshair;
}

bool IVLabel::OnLButtonDown(const MMouseEvent& event)
{
    // A flag left from an earlier drag would make the first MoveTo() draw a stray outline instead
    // of erasing one.
    m_bandDrawn = false;
    // Keeps the centre from jumping to the pointer: with the centre at x = 50 and the pointer at
    // 47, each drag adds 3.
    m_grabOffset = GetCentre() - event.engine.DeviceToWorld(event.point);
    return event.hitCode != kMiss;
}

void IVLabel::OnLButtonDrag(const MMouseEvent& event)
{
    if (event.HasDepth())
        MoveTo(event.engine, event.engine.DeviceToWorld(event.point) + m_grabOffset,
               static_cast<Constraint>(event.hitCode));
}

void IVLabel::OnLButtonUp(const MMouseEvent& event)
{
    // The last position has to be taken before the layout, and the change is sent once the mesh
    // matches it.
    OnLButtonDrag(event);
    UpdateLayout();
    SendChanged(event.engine);
}

bool IVLabel::AddPopupItems(IVPar*, MPopupMenu& menu, int hitCode)
{
    if (hitCode == kMiss)
        return false;
    menu.AddTitle("Label");
    menu.Add(PopupCommand::Delete, "&Delete");
    menu.Add(PopupCommand::Properties, "&Properties");
    return true;
}

bool IVLabel::OnCommand(PopupCommand command, IVPar*, IVEngine& engine)
{
    if (command == PopupCommand::Delete) {
        SendDeleted(engine);
        return true;
    }
    return command == PopupCommand::Properties && EditProperties(engine);
}

bool IVLabel::OnUpdateCommandUI(MPopupItem& item, IVPar* par, IVEngine&)
{
    const auto* look = dynamic_cast<const IVParSTLData*>(par);
    if (item.command != PopupCommand::ToggleShading || !look)
        return false;
    item.checked = look->drawFlags & IVParSTLData::kShaded;
    return true;
}

bool IVLabel::EditProperties(const IVEngine& engine)
{
    // A missing dialog and a dialog that returns nothing end alike: the label stays as it is and
    // no change is sent.
    MLabelDialog* dialog = MServiceSlot<MLabelDialog>::Get();
    std::optional<MLabelValues> values = dialog ? dialog->Edit(GetValues()) : std::nullopt;
    if (!values)
        return false;
    values->height = ToHalfMillimetres(values->height);
    values->depth = ToHalfMillimetres(values->depth);
    SetValues(*values);
    SendChanged(engine);
    return true;
}
