/*
 * Carries a new label with the pointer and hands it to the document on a click. CreateLabel must
 * come first, since it makes the label and its parameter; moves then shift the label, and a left
 * press sends it off in an ObjectAdded notice. After that the tool holds no label and ignores the
 * mouse until CreateLabel is called again.
 */
#include "views/tools/IVLabelCreateTool.h"

#include "core/notices/MUpdateInfo.h"
#include "scene/engine/IVEngine.h"
#include "scene/image/IVParImageSeg3D.h"

void SetLabelColour(IVPar* par, IVColor colour)
{
    // A null or a parameter of another kind is left alone.
    if (auto* look = dynamic_cast<IVParSTLData*>(par))
        look->line.colour = look->faces.frontBright = colour;
}

void IVLabelCreateTool::CreateLabel(const MLabelValues& values, IVColor colour, const IVAxis& axis)
{
    m_values = values;
    m_label = MakeRef<IVLabel>();
    m_label->SetAxis(axis);
    m_label->SetValues(values);
    m_par = m_label->CreateDefaultPar();
    SetLabelColour(m_par.Get(), colour);
}

bool IVLabelCreateTool::CanPlace(const MMouseEvent& event) const
{
    const auto* slice = dynamic_cast<const IVParImageSeg3D*>(event.engine.GetActiveParameter());
    // The label is tested here, so callers may use m_label without a test of their own once this
    // is true.
    return m_label && event.HasDepth() && slice && slice->kind == SliceKind::Axial;
}

Cursor IVLabelCreateTool::SetCursor(const MMouseEvent& event)
{
    return CanPlace(event) ? m_label->SetCursor(
               {event.engine, m_par.Get(), event.point, event.tool, event.keys, IVObjectMouse::kHit})
                           : Cursor::Unchanged;
}

void IVLabelCreateTool::OnMouseMove(const MMouseEvent& event)
{
    if (!CanPlace(event))
        return;
    event.engine.SetObjectTransformFor(*m_label);
    const Vec3f point = event.engine.DeviceToWorld(event.point);
    // MoveTo keeps z, so the height of the slice has to be set beforehand.
    m_label->SetHeightAboveBase(point.z);
    m_label->MoveTo(event.engine, point, IVLabel::Constraint::KeepZ);
}

bool IVLabelCreateTool::OnLButtonDown(const MMouseEvent& event)
{
    if (!CanPlace(event))
        return false;
    // Brings the label to the point of the click, even if no move came before it. This needs
    // m_label, so it precedes the exchange.
    OnMouseMove(event);
    // The tool lets go before the notice is sent, so a redraw set off by it finds no label here.
    // The local handle keeps the label alive meanwhile.
    const MRefHandle<IVLabel> label = std::exchange(m_label, {});
    label->UpdateLayout();
    label->ForgetBand();
    MUpdateInfo(event.engine.GetSender(), event.engine.GetTarget(), NoticeCode::ObjectAdded)
        .SetParamObject(0, label.Get())
        .SetParamObject(1, m_par.Get())
        .Send();
    return true;
}

void IVLabelCreateTool::OnRedraw()
{
    if (m_label)
        m_label->ForgetBand();
}
