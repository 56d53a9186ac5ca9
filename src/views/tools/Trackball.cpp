/*
 * Turns pointer movement, measured from the middle of the pane, into angles. Press chooses rolling
 * or tumbling for the whole drag, even if the pointer then crosses the circle. Each Drag returns
 * the turn since the last event.
 */
#include "views/tools/Trackball.h"

#include "render/context/MDeviceContext.h"
#include "scene/engine/IVEngine.h"

namespace {

constexpr float kDegreesPerRadius = 90;

Vec2f MiddleOf(const MMouseEvent& event)
{
    const MSize size = event.engine.GetDC()->GetDeviceSize();
    return Vec2i{size.width / 2, size.height / 2}.As<float>();
}

float RadiusOf(const MMouseEvent& event)
{
    // Two thirds of the shorter half: 133 pixels in a pane of 600 by 400. At least 1, because Drag
    // divides by it.
    return std::max(std::min(MiddleOf(event).x, MiddleOf(event).y) * 2 / 3, 1.0f);
}

bool IsOutside(const MMouseEvent& event)
{
    return Length(event.point.XY() - MiddleOf(event)) > RadiusOf(event);
}

} // namespace

Cursor Trackball::GetCursor(const MMouseEvent& event)
{
    return IsOutside(event) ? Cursor::Roll : Cursor::Trackball;
}

void Trackball::Press(const MMouseEvent& event)
{
    m_rolling = IsOutside(event);
    m_last = event.point.XY() - MiddleOf(event);
}

Vec3f Trackball::Drag(const MMouseEvent& event)
{
    const Vec2f now = event.point.XY() - MiddleOf(event);
    const Vec2f before = std::exchange(m_last, now);
    // The new position comes first because y runs down: going from the right to the top gives +90.
    if (m_rolling)
        return {0, 0,
                static_cast<float>(std::atan2(Cross(now, before), Dot(now, before)) * kDegreesPerRadian)};
    const Vec2f turned = (now - before) * (kDegreesPerRadius / RadiusOf(event));
    return {turned.y, turned.x, 0};
}
