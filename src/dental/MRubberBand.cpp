/*
 * Draws the dragged outline by inverting pixels, so that drawing the same line again removes it.
 * Begin copies the points in device coordinates, Follow or SlideTo replaces the offset, and End
 * turns that offset into object coordinates and applies it. The band remembers which engine shows
 * it, which keeps drawing and removing in step.
 */
#include "dental/MRubberBand.h"

#include "render/context/MDeviceContext.h"
#include "scene/engine/IVEngine.h"
#include "scene/interaction/MPointerMover.h"

void MRubberBand::Begin(const MMouseEvent& press, std::span<const Vec3f> points, int held)
{
    *this = {};
    for (const Vec3f point : points)
        m_start.push_back(press.engine.WorldToDevice(point));
    m_held = held;
    m_press = press.point;
    // A point taken hold of sits under the pointer, so that it does not jump at the first move.
    if (held != kAllPoints)
        MovePointer(press.engine, {RoundTo(m_start[held].x), RoundTo(m_start[held].y)});
}

void MRubberBand::Follow(const MMouseEvent& event)
{
    SetOffset(event.point - m_press, event.engine);
}

void MRubberBand::SlideTo(Vec2f place, const IVEngine& engine)
{
    // Measured from the starting place, not from the last move, so the offset replaces the old one
    // and nothing adds up.
    const Vec3f from = m_held == kAllPoints ? m_press : m_start[m_held];
    SetOffset({place.x - from.x, place.y - from.y, 0}, engine);
}

Vec3f MRubberBand::End(const MMouseEvent& release, std::span<Vec3f> points)
{
    // Must come before the points are cleared, because removing the line draws it once more from
    // them.
    Show(release.engine, false);
    m_start.clear();
    // As an offset, so that what has not moved is not rounded on its way back either.
    const Vec3f offset = release.engine.GetTotalTransform().ApplyInverseToDirection(m_offset);
    for (int i = 0; i < std::ssize(points); ++i) {
        if (Holds(i))
            points[i] += offset;
    }
    return offset;
}

void MRubberBand::OnRedrawn(const IVEngine& engine)
{
    // The inverted pixels are gone, so a further removal would draw a stray line instead.
    if (m_shownIn == &engine)
        m_shownIn = nullptr;
}

void MRubberBand::SetOffset(Vec3f offset, const IVEngine& engine)
{
    // The old line has to go while m_offset still holds the value it was drawn with.
    Show(engine, false);
    m_offset = offset;
    Show(engine, true);
}

void MRubberBand::Show(const IVEngine& engine, bool shown)
{
    MDeviceContext* const dc = engine.GetDC();
    if (!dc || shown == (m_shownIn != nullptr))
        return;
    m_shownIn = shown ? &engine : nullptr;

    std::vector<MPoint> pixels;
    for (int i = 0; i < std::ssize(m_start); ++i) {
        const Vec3f point = Holds(i) ? m_start[i] + m_offset : m_start[i];
        // With point 2 of 5 held, only 1, 2 and 3 are drawn; at an end of the line there is one
        // neighbour.
        if (m_held == kAllPoints || std::abs(i - m_held) <= 1)
            pixels.push_back({TruncateTo(point.x), TruncateTo(point.y)});
    }
    const MSavedDC saved(*dc);
    dc->SelectPen({});
    dc->SetRasterOp(RasterOp::Not);
    dc->Polyline(pixels);
}
