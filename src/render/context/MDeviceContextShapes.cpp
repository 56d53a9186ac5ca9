/*
 * Turns lines and shapes into device pixels and draws them with the pen, the brush and the raster
 * operation of the current state. Points are mapped first, and outlines then meet in Stroke(),
 * which writes lines of one pixel straight into an image and leaves wider ones, or any on a
 * borrowed painter, to QPainter. Insides are filled before outlines are drawn. Because an
 * operation may invert, the code takes care that thin outlines neither repeat a pixel nor overlap
 * the inside of a rectangle.
 */
#include "render/context/MDeviceContextPainter.h"

#include <QImage>

namespace {

constexpr int kPatternLength = 24;
constexpr int kWidestPen = 1 << 14;

struct LinePattern {
    /// One bit for each pixel, from the highest down.
    uint32_t pixels = 0xFFFFFF;
    Qt::PenStyle painterStyle = Qt::SolidLine;
};

// The bits and the painter style describe the same line for the two ways of drawing it. A dash is
// 18 pixels on and 6 off, a dot 3 on and 3 off; each pattern fills all 24 bits, so that it repeats
// without a seam.
LinePattern PatternOf(PenStyle style)
{
    switch (style) {
    case PenStyle::Dash:
        return {0b111111111111111111000000, Qt::DashLine};
    case PenStyle::Dot:
        return {0b111000111000111000111000, Qt::DotLine};
    case PenStyle::DashDot:
        return {0b111111111000000111000000, Qt::DashDotLine};
    case PenStyle::DashDotDot:
        return {0b111111111000111000111000, Qt::DashDotDotLine};
    default:
        return {};
    }
}

QPen ToQPen(PenStyle style, int width, QRgb colour)
{
    if (style == PenStyle::Null)
        return Qt::NoPen;
    // Patterns exist only for lines of one pixel; a wider pen is solid whatever its style.
    if (width > 1)
        return {QColor(colour), static_cast<qreal>(width), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin};
    return {QColor(colour), 1, PatternOf(style).painterStyle, Qt::SquareCap, Qt::BevelJoin};
}

QPolygon ToQPolygon(std::span<const MPoint> points)
{
    QPolygon polygon;
    polygon.reserve(std::ssize(points));
    for (const MPoint point : points)
        polygon.append({point.x, point.y});
    return polygon;
}

/// The pixels of a line, one for each step along its longer axis.
class LineWalk {
public:
    LineWalk(MPoint from, MPoint to)
        : m_from(from)
        , m_delta(to - from)
        , m_major(std::abs(m_delta.x) >= std::abs(m_delta.y) ? 0 : 1)
    {
    }

    /// The step that reaches the end point.
    [[nodiscard]] int GetLength() const { return std::abs(m_delta[m_major]); }

    [[nodiscard]] MPoint At(int step) const
    {
        // At least 1, so that a line between two equal points does not divide by zero.
        const int64_t length = std::max(GetLength(), 1);
        // Rounds step * |delta| / length to the nearest integer and puts the sign back afterwards,
        // so that mirrored lines have mirrored pixels. From (0, 0) to (4, 2), steps 0 to 3 give
        // (0, 0), (1, 1), (2, 1) and (3, 2). The products are 64 bits wide because they can exceed
        // an int.
        const auto along = [&](int delta) {
            const auto distance =
                static_cast<int>((2 * int64_t{step} * std::abs(delta) + length) / (2 * length));
            return delta < 0 ? -distance : distance;
        };
        return m_from + MPoint{along(m_delta.x), along(m_delta.y)};
    }

    /// The first step that can lie in the rectangle, and the one behind the last; the end point is left out.
    [[nodiscard]] std::pair<int, int> GetStepsWithin(const MRect& rect) const
    {
        // Only the longer axis is looked at, so the caller still has to test each point. Going
        // backwards the bounds swap: from x = 10 to 0 with a rectangle from 3 to 6, low is -7 and
        // high is -4, which gives steps 5 to 7, the pixels 5, 4 and 3.
        const int low = (m_major == 0 ? rect.left : rect.top) - m_from[m_major];
        const int high = (m_major == 0 ? rect.right : rect.bottom) - m_from[m_major];
        const bool forwards = m_delta[m_major] > 0;
        return {std::max(forwards ? low : 1 - high, 0), std::min(forwards ? high : 1 - low, GetLength())};
    }

private:
    MPoint m_from;
    MPoint m_delta;
    int m_major = 0;
};

// Applies the operation to all bits of a pixel at once, one term for each bit of the table. Table
// 0b0110 keeps the terms 1 and 2, an exclusive or. The qRgb() term keeps the alpha byte opaque.
QRgb Combine(uint32_t truthTable, QRgb source, QRgb destination)
{
    const auto when = [truthTable](int bit, QRgb bits) { return (truthTable >> bit & 1) != 0 ? bits : 0; };
    return qRgb(0, 0, 0) | when(0, ~source & ~destination) | when(1, ~source & destination)
           | when(2, source & ~destination) | when(3, source & destination);
}

} // namespace

// Scaled by the horizontal scale alone. A pen of width 0 still gives one pixel.
int MDeviceContext::GetDevicePenWidth() const
{
    return std::clamp(RoundTo(m_state.pen.width * std::abs(m_state.mapping.GetScale().x)), 1, kWidestPen);
}

std::vector<MPoint> MDeviceContext::ToDevice(std::span<const MPoint> points) const
{
    std::vector<MPoint> mapped(points.size());
    std::transform(points.begin(), points.end(), mapped.begin(),
                   [this](MPoint point) { return LPtoDP(point); });
    return mapped;
}

void MDeviceContext::Stroke(std::span<const MPoint> points)
{
    if (points.size() < 2 || m_state.pen.style == PenStyle::Null)
        return;
    const int width = GetDevicePenWidth();
    if (m_image && width == 1)
        return StrokeThinLines(points);

    QPolygon polyline = ToQPolygon(points);
    // The painter would draw the last pixel too, so the end moves back by one step: a line from
    // (0, 0) to (10, 0) is passed on as ending at (9, 0).
    if (width == 1) {
        const LineWalk last(points[points.size() - 2], points.back());
        const MPoint end = last.At(std::max(last.GetLength() - 1, 0));
        polyline.back() = {end.x, end.y};
    }
    if (const Painter painter{*this, m_state.rasterOp}) {
        painter->setPen(ToQPen(m_state.pen.style, width, ToPixel(m_state.pen.colour)));
        painter->drawPolyline(polyline);
    }
}

// Written into the image directly: an inverted polyline must touch each pixel once, and a contour of many
// short lines must not pay for a painter each time.
void MDeviceContext::StrokeThinLines(std::span<const MPoint> points)
{
    const MRect clip = GetDeviceClip();
    const uint32_t pattern = PatternOf(m_state.pen.style).pixels;
    const uint32_t truthTable = TruthTableOf(m_state.rasterOp);
    const QRgb colour = ToPixel(m_state.pen.colour);
    const QRgb gapColour = ToPixel(m_state.backgroundColour);
    const bool fillGaps = m_state.backgroundMode == BackgroundMode::Opaque;

    // The pattern runs on across the corners: after a line of 30 steps the next one starts at
    // phase 6. Steps count from the start of the line, not from the clip's edge, so clipping does
    // not shift the dashes.
    int phase = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        const LineWalk line(points[i - 1], points[i]);
        // Each line leaves out its end point, which is the first pixel of the next, so a corner is
        // combined once.
        for (auto [step, end] = line.GetStepsWithin(clip); step < end; ++step) {
            const MPoint point = line.At(step);
            const bool inDash = (pattern >> (kPatternLength - 1 - (phase + step) % kPatternLength) & 1) != 0;
            if (!clip.Contains(point) || !(inDash || fillGaps))
                continue;
            QRgb& pixel = reinterpret_cast<QRgb*>(m_image->scanLine(point.y))[point.x];
            pixel = Combine(truthTable, inDash ? colour : gapColour, pixel);
        }
        phase = (phase + line.GetLength()) % kPatternLength;
    }
}

void MDeviceContext::DrawLine(MPoint from, MPoint to)
{
    Stroke(std::array{LPtoDP(from), LPtoDP(to)});
}

void MDeviceContext::Polyline(std::span<const MPoint> points)
{
    Stroke(ToDevice(points));
}

void MDeviceContext::Polygon(std::span<const MPoint> points)
{
    if (points.size() < 2)
        return;
    std::vector<MPoint> outline = ToDevice(points);
    if (!m_state.brush.hollow) {
        // The painter must be gone before Stroke() runs, since an image takes only one active
        // painter at a time.
        if (const Painter painter{*this, m_state.rasterOp}) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(QColor(ToPixel(m_state.brush.colour)));
            painter->drawPolygon(ToQPolygon(outline));
        }
    }
    outline.push_back(outline.front());
    Stroke(outline);
}

void MDeviceContext::Rectangle(const MRect& rect)
{
    const MRect bounds = LPtoDP(rect);
    if (bounds.IsEmpty())
        return;
    // From here on right and bottom are the last pixels inside. For a width of 10 from 0, a thin
    // pen draws columns 0 and 9 and the brush fills 1 to 8, so no pixel is combined twice. With a
    // null pen the fill covers 0 to 8.
    const int left = bounds.left;
    const int top = bounds.top;
    const int right = bounds.right - 1;
    const int bottom = bounds.bottom - 1;
    if (!m_state.brush.hollow) {
        const int inset = m_state.pen.style == PenStyle::Null ? 0 : 1;
        Fill({left + inset, top + inset, right, bottom}, m_state.brush.colour, m_state.rasterOp);
    }

    // An outline without an inside would run over itself, and so undo its own inversion.
    if (top == bottom)
        Stroke(std::array<MPoint, 2>{{{left, top}, {right + 1, top}}});
    else if (left == right)
        Stroke(std::array<MPoint, 2>{{{left, top}, {left, bottom + 1}}});
    else
        Stroke(
            std::array<MPoint, 5>{{{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}}});
}

void MDeviceContext::Ellipse(const MRect& bounds)
{
    const MRect device = LPtoDP(bounds);
    const int width = GetDevicePenWidth();
    // The pen reaches beyond the bounds, so they are widened by its width before an ellipse counts
    // as outside the clip.
    if (device.IsEmpty() || device.Inflated(width, width).Intersected(GetDeviceClip()).IsEmpty())
        return;
    if (const Painter painter{*this, m_state.rasterOp}) {
        painter->setPen(ToQPen(m_state.pen.style, width, ToPixel(m_state.pen.colour)));
        painter->setBrush(m_state.brush.hollow ? QBrush() : QBrush(QColor(ToPixel(m_state.brush.colour))));
        // An outline drawn by QPainter reaches one pixel past the size of its rectangle, hence the
        // smaller one.
        painter->drawEllipse(ToQRect(device).adjusted(0, 0, -1, -1));
    }
}
