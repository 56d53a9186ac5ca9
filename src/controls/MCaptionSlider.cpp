/*
 * Draws a pane's caption button and slice slider, and turns mouse input into their signals. The
 * slider stores its position along the axis and mirrors it only where values enter or leave, so
 * painting and dragging need not know about reversal. GetPartRect is the one source of geometry
 * for both hit testing and painting. A press records the part, moves drag the thumb, and the
 * release carries out a button or groove step through MoveTo.
 */
#include "controls/MCaptionSlider.h"

#include "core/geometry/Vec.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

using Part = MCaptionSlider::Part;

/// Of the thumb and of each button.
constexpr int kPartLength = 12;
constexpr Part kButtons[] = {Part::PageBack, Part::LineBack, Part::LineForward, Part::PageForward};
constexpr int kButtonsLength = std::size(kButtons) * kPartLength;
constexpr int kGrooveStart = 1;
constexpr int kPageStep = 10;

int StepOf(Part button)
{
    const int size = button == Part::PageBack || button == Part::PageForward ? kPageStep : 1;
    return button == Part::PageBack || button == Part::LineBack ? -size : size;
}

} // namespace

MCaptionButton::MCaptionButton()
{
    setFixedSize(kCaptionStripThickness, kCaptionStripThickness);
    // Makes Qt repaint when the mouse enters or leaves, as the outline depends on underMouse().
    setAttribute(Qt::WA_Hover);
}

void MCaptionButton::SetActive(bool active)
{
    m_active = active;
    update();
}

void MCaptionButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(palette().color(m_active || underMouse() ? QPalette::Highlight : QPalette::Dark));
    painter.setBrush(m_active ? palette().highlight() : palette().base());
    painter.drawEllipse(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
}

void MCaptionButton::mousePressEvent(QMouseEvent*)
{
    emit Pressed();
}

MCaptionSlider::MCaptionSlider(Qt::Orientation orientation, bool reversed)
    : m_horizontal(orientation == Qt::Horizontal)
    , m_reversed(reversed)
{
    // Without tracking, moves arrive only while a button is held, and the highlight could not
    // follow the mouse.
    setMouseTracking(true);
    if (m_horizontal)
        setFixedHeight(kCaptionStripThickness);
    else
        setFixedWidth(kCaptionStripThickness);
}

// The start is that of the axis: reversed with a range of 1 to 50, GetPos() gives 50 afterwards.
void MCaptionSlider::SetRange(int first, int second)
{
    m_position = m_minimum = std::min(first, second);
    m_maximum = std::max(first, second);
    update();
}

void MCaptionSlider::SetPos(int value)
{
    // Mirroring is its own inverse: reversed in 1 to 50, the value 1 is stored as 50 and read back
    // as 1.
    m_position = Mirrored(std::clamp(value, m_minimum, m_maximum));
    update();
}

int MCaptionSlider::GetTravel() const
{
    // A slider 200 long leaves 200 - 48 - 2 - 12 = 138 pixels of travel. One too short for its
    // parts gets 0, not a negative travel.
    return std::max(GetLength() - kButtonsLength - 2 * kGrooveStart - kPartLength, 0);
}

int MCaptionSlider::GetThumbPixel() const
{
    const double range = m_maximum - m_minimum;
    // A range of a single value would divide by zero, so its thumb stays at the start.
    return kGrooveStart + (range > 0 ? RoundTo((m_position - m_minimum) / range * GetTravel()) : 0);
}

QRect MCaptionSlider::GetPartRect(Part part) const
{
    int start = GetThumbPixel();
    int length = kPartLength;
    if (part == Part::Groove) {
        start = kGrooveStart;
        length += GetTravel();
    } else if (part != Part::Thumb) {
        // Part must keep the four buttons consecutive, PageBack first. At a length of 200 they
        // start at 152, 164, 176 and 188.
        start = GetLength() - kButtonsLength
                + kPartLength * (static_cast<int>(part) - static_cast<int>(Part::PageBack));
    }
    return m_horizontal ? QRect(start, 0, length, height()) : QRect(0, start, width(), length);
}

Part MCaptionSlider::HitTest(QPoint point) const
{
    // The thumb lies within the groove's rectangle and so must be tested first.
    for (const Part part : {Part::Thumb, Part::Groove, kButtons[0], kButtons[1], kButtons[2], kButtons[3]}) {
        if (GetPartRect(part).contains(point))
            return part;
    }
    return Part::None;
}

void MCaptionSlider::MoveTo(int position)
{
    position = std::clamp(position, m_minimum, m_maximum);
    // Nothing is sent when the clamped position is the old one, such as a step beyond either end.
    if (std::exchange(m_position, position) != position) {
        update();
        emit Moved(GetPos());
    }
}

void MCaptionSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_hot = m_pressed = HitTest(event->pos());
    // Keeps the point where the thumb was grabbed under the mouse, so that it does not jump at the
    // first move.
    m_grabOffset = Along(event->pos()) - GetThumbPixel();
    update();
}

void MCaptionSlider::mouseMoveEvent(QMouseEvent* event)
{
    const int thumb = Along(event->pos()) - m_grabOffset;
    // Several values can share a pixel. With 0 to 1000 on 138 pixels, 503 is shown at offset 69,
    // which converts back to 500; the comparison keeps a move that leaves the thumb in place from
    // changing the value.
    if (m_pressed == Part::Thumb && GetTravel() > 0 && thumb != GetThumbPixel())
        MoveTo(m_minimum
               + RoundTo(static_cast<double>(thumb - kGrooveStart) / GetTravel() * (m_maximum - m_minimum)));
    else if (m_pressed == Part::None && std::exchange(m_hot, HitTest(event->pos())) != HitTest(event->pos()))
        update();
}

void MCaptionSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_pressed == Part::None)
        return;
    const Part part = std::exchange(m_pressed, Part::None);
    if (part == Part::Groove)
        MoveTo(m_position + (Along(event->pos()) > GetThumbPixel() ? kPageStep : -kPageStep));
    else if (part != Part::Thumb)
        MoveTo(m_position + StepOf(part));
    update();
    emit Released(GetPos());
}

void MCaptionSlider::leaveEvent(QEvent*)
{
    // A part that is still held keeps its highlight; otherwise this clears it.
    m_hot = m_pressed;
    update();
}

void MCaptionSlider::PaintArrow(QPainter& painter, Part part) const
{
    const QRect button = GetPartRect(part);
    if (part == m_pressed)
        painter.fillRect(button, palette().mid());

    painter.save();
    painter.translate(QRectF(button).center());
    // The arrow is drawn pointing right: 90 degrees turn it down for a vertical slider, and 180
    // more reverse it for a step back.
    painter.rotate((m_horizontal ? 0 : 90) + (StepOf(part) < 0 ? 180 : 0));
    painter.setBrush(palette().brush(part == m_hot ? QPalette::Highlight : QPalette::ButtonText));
    for (const double tip : std::abs(StepOf(part)) > 1 ? std::vector{0.5, 4.5} : std::vector{2.0})
        painter.drawPolygon(QPolygonF({{tip, 0}, {tip - 4, -3.5}, {tip - 4, 3.5}}));
    painter.restore();
}

void MCaptionSlider::paintEvent(QPaintEvent*)
{
    constexpr int kGrooveInset = (kCaptionStripThickness - 3) / 2;
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const QMargins inset = m_horizontal ? QMargins(0, kGrooveInset, 0, kGrooveInset)
                                        : QMargins(kGrooveInset, 0, kGrooveInset, 0);
    painter.fillRect(GetPartRect(Part::Groove) - inset,
                     palette().brush(m_hot == Part::Groove ? QPalette::Highlight : QPalette::Dark));

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const Part button : kButtons)
        PaintArrow(painter, button);
    painter.setPen(palette().color(m_hot == Part::Thumb ? QPalette::Highlight : QPalette::Shadow));
    painter.setBrush(palette().base());
    painter.drawRoundedRect(QRectF(GetPartRect(Part::Thumb)).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
}
