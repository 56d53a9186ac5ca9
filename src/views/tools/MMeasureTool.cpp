/*
 * Measures from the press to the pointer. The press fixes the start, and each drag moves the line
 * and the tip with it. m_drawnEnd must match what the pane shows, because the line is erased by
 * drawing it again.
 */
#include "views/tools/MMeasureTool.h"

#include "controls/QtValues.h"
#include "core/text/Format.h"
#include "render/context/MDeviceContext.h"
#include "scene/base/IVScene.h"
#include "scene/engine/IVEngine.h"

namespace {

constexpr MPoint kTipOffset{20, -40};

// Scaled axis by axis: a difference of (3, 4, 0) at a scale of 0.5 is 2.5 mm long.
Vec3f MillimetresAt(const MMouseEvent& event)
{
    const Vec3f point = event.engine.GetSceneToOutput().ApplyInverse(event.point);
    const Vec3f scale = event.engine.GetScene()->GetScale();
    return {point.x * scale.x, point.y * scale.y, point.z * scale.z};
}

} // namespace

// Exclusive or restores the pixels on the second drawing: the old line goes first, then the new
// one appears. Without an end it only erases.
void MMeasureTool::ShowLineTo(MDeviceContext& dc, std::optional<MPoint> end)
{
    // Inversion alone would vanish on the middle grey of soft tissue.
    dc.SelectPen({PenStyle::Solid, 0, IVColor::Yellow});
    dc.SetRasterOp(RasterOp::Xor);
    for (const std::optional<MPoint>& point : {std::exchange(m_drawnEnd, end), end}) {
        if (point)
            dc.DrawLine(m_startPixel, *point);
    }
}

bool MMeasureTool::OnLButtonDown(const MMouseEvent& event)
{
    if (!event.HasDepth())
        return false;
    // Must come before m_startPixel changes, or the old line would not be met.
    ShowLineTo(*event.engine.GetDC(), std::nullopt);
    m_tip.hide();
    m_measuring = true;
    m_start = MillimetresAt(event);
    m_startPixel = PixelOf(event);
    return true;
}

void MMeasureTool::OnLButtonDrag(const MMouseEvent& event)
{
    ShowLineTo(*event.engine.GetDC(), PixelOf(event));
    const MPoint place = (m_startPixel + PixelOf(event)) / 2 + kTipOffset;
    m_tip.SetTextAt(
        {place.x, place.y},
        ToQString(event.HasDepth() ? Sprintf("%6.2f mm", Length(MillimetresAt(event) - m_start)) : "XXX"));
}

void MMeasureTool::ClearFeedback()
{
    // The redraw has wiped the line already; drawing it again would bring it back.
    m_drawnEnd.reset();
    if (!m_measuring)
        m_tip.hide();
}
