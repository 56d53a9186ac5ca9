/*
 * Lets the user choose an interval with two handles and converts between grey values and pixels.
 * The values are the lasting state: painting and hit tests derive pixels from them through
 * GetSpan(), and a mouse move goes back through Drag() and ValueOf(). A press records the grip,
 * the point and the values, and the moves that follow are reckoned from that record. The base
 * class handles the mouse, handles and frame; the derived classes paint the track and set the
 * limits, and MCtrlContrast adds its own ways of dragging.
 */
#include "controls/MCtrlRange.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kHandleWidth = 9;
// Room at each end for a handle, which lies outside the chosen span, and for the border of one
// pixel.
constexpr int kTrackMargin = kHandleWidth + 1;
constexpr QSize kPreferredSize(260, 24);

// `right` is exclusive; one row stays free at the top and at the bottom for the border.
QRect Between(int left, int right, int height)
{
    return {left, 1, right - left, height - 2};
}

} // namespace

MCtrlRange::MCtrlRange()
{
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize MCtrlRange::sizeHint() const
{
    return kPreferredSize;
}

QSize MCtrlRange::minimumSizeHint() const
{
    return {kPreferredSize.width() / 2, kPreferredSize.height()};
}

// Keeps the maximum from falling below the minimum, which std::clamp() requires, and the extent at
// 1 or more, because PixelOf() divides by it. The chosen values are left alone even if they now
// lie outside.
void MCtrlRange::SetLimits(int minimum, int maximum, int extent)
{
    m_minimum = minimum;
    m_maximum = std::max(maximum, minimum);
    m_extent = std::max(extent, 1);
    update();
}

void MCtrlRange::SetValues(int first, int second)
{
    m_lower = std::min(first, second);
    m_upper = std::max(first, second);
    update();
}

MCtrlRange::Span MCtrlRange::GetTrack() const
{
    // The upper end stays above the lower one even in a tiny widget, so ValueOf() cannot divide by
    // zero. A width of 260 gives 10 to 249.
    return {kTrackMargin, std::max(width() - kTrackMargin - 1, kTrackMargin + 1)};
}

int MCtrlRange::PixelOf(int value) const
{
    const Span track = GetTrack();
    return std::clamp(track.lower + (track.upper - track.lower) * (value - m_minimum) / m_extent, track.lower,
                      track.upper);
}

// Not an exact inverse of PixelOf(), as both round down: on a track from 10 to 249 with limits 0
// and 4095, the value 2048 lies at pixel 129, which reads back as 2038. The clamp catches drags
// beyond the track.
int MCtrlRange::ValueOf(int pixel) const
{
    const Span track = GetTrack();
    return std::clamp(m_minimum + (pixel - track.lower) * m_extent / (track.upper - track.lower), m_minimum,
                      m_maximum);
}

QRect MCtrlRange::GetLowerHandle() const
{
    // The handles lie on either side of the span, so they do not overlap even when both values are
    // equal.
    return Between(GetSpan().lower - kHandleWidth, GetSpan().lower, height());
}

QRect MCtrlRange::GetUpperHandle() const
{
    return Between(GetSpan().upper + 1, GetSpan().upper + 1 + kHandleWidth, height());
}

MCtrlRange::Grip MCtrlRange::GripAt(QPoint point) const
{
    return GetLowerHandle().contains(point)   ? Grip::Lower
           : GetUpperHandle().contains(point) ? Grip::Upper
                                              : Grip::None;
}

// Works in pixels and may leave the track; ValueOf() limits the result later. From 50 and 80,
// moving the lower handle by 40 gives 90 and 90.
MCtrlRange::Span MCtrlRange::Drag(Grip grip, Span start, QPoint moved, bool) const
{
    // A handle pushes the other one along.
    if (grip == Grip::Lower)
        return {start.lower + moved.x(), std::max(start.upper, start.lower + moved.x())};
    return {std::min(start.lower, start.upper + moved.x()), start.upper + moved.x()};
}

void MCtrlRange::mousePressEvent(QMouseEvent* event)
{
    m_grip = event->button() == Qt::LeftButton ? GripAt(event->pos()) : Grip::None;
    m_symmetric = event->modifiers() & Qt::ControlModifier;
    m_pressPoint = event->pos();
    // Moves are measured from these values and not from the previous move, so rounding does not
    // add up and dragging back restores the interval.
    m_pressValues = {m_lower, m_upper};
}

void MCtrlRange::mouseMoveEvent(QMouseEvent* event)
{
    // Mouse tracking also delivers moves with no button down; they just choose the cursor.
    if (m_grip == Grip::None) {
        const Grip grip = GripAt(event->pos());
        setCursor(grip == Grip::None   ? Qt::ArrowCursor
                  : grip == Grip::Both ? Qt::SizeAllCursor
                                       : Qt::SizeHorCursor);
        return;
    }

    // An end that has not moved keeps its exact value, which no pixel may stand for.
    const Span start{PixelOf(m_pressValues.first), PixelOf(m_pressValues.second)};
    const Span span = Drag(m_grip, start, event->pos() - m_pressPoint, m_symmetric);
    const std::pair before(m_lower, m_upper);
    SetValues(span.lower == start.lower ? m_pressValues.first : ValueOf(span.lower),
              span.upper == start.upper ? m_pressValues.second : ValueOf(span.upper));
    if (before != std::pair(m_lower, m_upper))
        emit Moved();
}

void MCtrlRange::mouseReleaseEvent(QMouseEvent*)
{
    m_grip = Grip::None;
}

void MCtrlRange::mouseDoubleClickEvent(QMouseEvent*)
{
    // Swaps the current interval with the saved one. The limits may have changed since it was
    // saved, hence the clamp: a saved 0 to 4095 becomes 0 to 255 when the maximum is now 255.
    const auto [lower, upper] = std::exchange(m_saved, {m_lower, m_upper});
    SetValues(std::clamp(lower, m_minimum, m_maximum), std::clamp(upper, m_minimum, m_maximum));
    emit Moved();
}

void MCtrlRange::PaintRamp(QPainter& painter, const QRect& area, const QColor& from, const QColor& to)
{
    // QRect::right() is the last pixel inside, so the ramp ends one further.
    QLinearGradient ramp(area.left(), 0, area.right() + 1, 0);
    ramp.setStops({{0, from}, {1, to}});
    painter.fillRect(area, ramp);
}

void MCtrlRange::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().mid());
    PaintTrack(painter);

    for (const QRect& handle : {GetLowerHandle(), GetUpperHandle()}) {
        painter.setPen(Qt::black);
        painter.setBrush(palette().button());
        // drawRect() reaches one pixel past the width and height, so this puts the outline just
        // around the handle.
        painter.drawRect(handle.adjusted(-1, -1, 0, 0));
        painter.setPen(palette().dark().color());
        for (const int ridge : {-2, 0, 2})
            painter.drawLine(handle.center().x() + ridge, handle.top() + 5, handle.center().x() + ridge,
                             handle.bottom() - 5);
    }
    // Drawn last, over the handles' outlines in the top and bottom rows.
    painter.setPen(palette().color(hasFocus() ? QPalette::Highlight : QPalette::Dark));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void MCtrlContrast::SetRange(int first, int second)
{
    // The extent is the difference of the ends, so the higher end falls exactly on the end of the
    // track. The ends may come in either order.
    SetLimits(std::min(first, second), std::max(first, second), std::abs(second - first));
}

MCtrlRange::Grip MCtrlContrast::GripAt(QPoint point) const
{
    const Grip handle = MCtrlRange::GripAt(point);
    return handle == Grip::None ? Grip::Both : handle;
}

MCtrlRange::Span MCtrlContrast::Drag(Grip grip, Span start, QPoint moved, bool symmetric) const
{
    // Downward movement is positive: from 100 and 200, moving by (5, 10) gives 115 and 195. If the
    // ends cross, SetValues() puts them back in order.
    if (grip == Grip::Both)
        return {start.lower + moved.x() + moved.y(), start.upper + moved.x() - moved.y()};
    if (!symmetric)
        return MCtrlRange::Drag(grip, start, moved, symmetric);
    // The other end moves the opposite way until they meet: from 100 and 200, moving the lower by
    // 60 gives 160 and 160, not 160 and 140.
    if (grip == Grip::Lower)
        return {start.lower + moved.x(), std::max(start.upper - moved.x(), start.lower + moved.x())};
    return {std::min(start.lower - moved.x(), start.upper + moved.x()), start.upper + moved.x()};
}

void MCtrlContrast::PaintTrack(QPainter& painter) const
{
    constexpr int kBarHeight = 4;
    const Span span = GetSpan();
    // The pixel of the upper value belongs to the window, hence the + 1.
    const QRect window = Between(span.lower, span.upper + 1, height());
    painter.fillRect(Between(1, span.lower, height()), Qt::black);
    painter.fillRect(Between(span.upper + 1, width() - 1, height()), Qt::white);
    PaintRamp(painter, window, Qt::black, Qt::white);
    painter.setPen(palette().dark().color());
    painter.setBrush(palette().button());
    painter.drawRect(window.left(), (height() - kBarHeight) / 2, window.width() - 1, kBarHeight - 1);
}

void MCtrlThreshold::SetThresholds(int first, int second)
{
    // Clamped to the maximum in force now, so a new maximum must be set before the thresholds.
    SetValues(std::clamp(first, 0, GetMaximum()), std::clamp(second, 0, GetMaximum()));
}

void MCtrlThreshold::SetBandColour(const QColor& colour)
{
    m_bandColour = colour;
    update();
}

void MCtrlThreshold::PaintTrack(QPainter& painter) const
{
    // Scales the band's colour by the grey value: with a maximum of 4095, a component of 200 at
    // the value 2048 becomes 100. The band is thus a tinted piece of the ramp behind it.
    const auto shaded = [this](int value) {
        const auto scaled = [&](int component) {
            return component * std::min(value, GetMaximum()) / (GetMaximum() + 1);
        };
        return QColor(scaled(m_bandColour.red()), scaled(m_bandColour.green()), scaled(m_bandColour.blue()));
    };
    PaintRamp(painter, Between(GetTrack().lower, GetTrack().upper, height()), Qt::black, Qt::white);
    PaintRamp(painter, Between(GetSpan().lower, GetSpan().upper + 1, height()), shaded(GetLower()),
              shaded(GetUpper()));
}
