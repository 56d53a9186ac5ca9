/*
 * Draws the line by inverting the pixels under it, so that drawing the same line a second time
 * removes it. Each move therefore takes the old line away before the new one is stored and drawn.
 * After a redraw the line is only forgotten, because inverting it then would put it back.
 */
#include "views/tools/planning/MRubberLineTool.h"

#include "render/context/MDeviceContext.h"
#include "views/mouse/MMouseController.h"

void MRubberLineTool::OnMouseMove(const MMouseEvent& event)
{
    MCreateTool::OnMouseMove(event);
    const std::optional<Vec3f> anchor = GetAnchor();
    if (!anchor || !CanClick(event))
        return;
    HideLine();
    m_line = {GetAnchorPixel(event.engine, *anchor), PixelOf(event)};
    InvertLine();
}

void MRubberLineTool::OnRedraw()
{
    m_line.reset();
    m_click.reset();
}

void MRubberLineTool::OnDeactivate()
{
    if (m_line || m_click)
        m_pane.Invalidate();
    OnRedraw();
}

MPoint MRubberLineTool::GetAnchorPixel(IVEngine& engine, Vec3f anchor) const
{
    // The comparison is exact: only the very point that was noted gets its noted pixel, and
    // another anchor is projected anew.
    return m_click && m_click->first == anchor ? m_click->second : ToPixel(engine, anchor);
}

void MRubberLineTool::SetAnchorPixel(Vec3f anchor, MPoint pixel)
{
    HideLine();
    m_click = {anchor, pixel};
}

void MRubberLineTool::HideLine()
{
    InvertLine();
    m_line.reset();
}

void MRubberLineTool::InvertLine() const
{
    if (!m_line)
        return;
    MDeviceContext& dc = m_pane.GetClientDC();
    const MSavedDC saved(dc);
    dc.SelectPen({PenStyle::Solid, 0, IVColor::White});
    dc.SetRasterOp(RasterOp::Not);
    dc.DrawLine(m_line->first, m_line->second);
}
