#include "views/tools/planning/MPolylineCreateTool.h"

#include "dental/PlanningDisplay.h"
#include "render/context/MDeviceContext.h"
#include "scene/engine/IVEngine.h"

namespace {

/// In millimetres: a click nearer than this to the last point adds none.
constexpr float kLeastStep = 1;
constexpr int kMarkerRadius = 2;

} // namespace

void MPolylineCreateTool::AttachDocument(CPeloryNTDoc& document)
{
    MCreateTool::AttachDocument(document);
    // With other axes they would mean other places.
    m_points.clear();
}

std::optional<Vec3f> MPolylineCreateTool::GetAnchor() const
{
    return m_points.empty() ? std::nullopt : std::optional(m_points.back());
}

bool MPolylineCreateTool::OnLButtonDown(const MMouseEvent& event)
{
    if (!event.HasDepth())
        return false;
    m_press = ToWorld(event);
    m_pressPixel = PixelOf(event);
    return true;
}

void MPolylineCreateTool::OnLButtonUp(const MMouseEvent& event)
{
    const std::optional<Vec3f> anchor = GetAnchor();
    if (anchor && (!event.HasDepth() || Length(m_press - *anchor) < kLeastStep))
        return;

    const MPoint from = anchor ? GetAnchorPixel(event.engine, *anchor) : m_pressPixel;
    m_points.push_back(m_press);
    SetAnchorPixel(m_press, m_pressPixel);

    MDeviceContext& dc = *event.engine.GetDC();
    const MSavedDC saved(dc);
    dc.SelectPen({PenStyle::Solid, 1, IVColor::White});
    dc.SelectBrush(MBrush::Hollow());
    dc.DrawLine(from, m_pressPixel);
    DrawMarker(dc, m_pressPixel, kMarkerRadius);
}

void MPolylineCreateTool::OnLButtonDblClk(const MMouseEvent& event)
{
    if (m_points.size() < 2)
        return;
    Finish(event.engine, std::exchange(m_points, {}));
    SwitchTo(event.engine, MouseToolId::Selection);
}

bool MPolylineCreateTool::OnRButtonDown(const MMouseEvent& event)
{
    if (OnLButtonDown(event))
        OnLButtonUp(event);
    OnLButtonDblClk(event);
    return true;
}
