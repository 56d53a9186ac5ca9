/*
 * Draws the grey values along a profile as a curve, with labelled axes and the two thresholds of a
 * mask. The setters store their values and request a repaint. Each paint builds a Plot from the
 * widget's size and the chosen range, and the axes, the curve and the thresholds all take their
 * positions from it, so they agree.
 */
#include "shell/viewing/MProfileGraph.h"

#include <QPainter>

namespace {

constexpr QMargins kPlotMargins(35, 10, 10, 10);
constexpr int kTick = 5;
constexpr int kSamplesPerTick = 50;
constexpr int kFontPixels = 10;

// Finds the smallest step whose labels fit: a span of 4096 on 20 lines takes 200, as 4096 / 150
// gives 27 and 4096 / 200 gives 20.
int ChooseLabelStep(int span, int lineCount)
{
    for (const int step : {5, 10, 20, 25, 50, 100, 150, 200, 250, 300, 400, 500, 1000}) {
        if (span / step <= lineCount)
            return step;
    }
    return kGreyTableSize;
}

} // namespace

struct MProfileGraph::Plot {
    QRect area;
    MGreyRange range;

    [[nodiscard]] int GetSpan() const { return range.high - range.low + 1; }
    [[nodiscard]] int X(int sample, int count) const { return area.left() + sample * area.width() / count; }
    [[nodiscard]] int Y(int value) const
    {
        // Multiplies before dividing, as whole numbers would otherwise round to 0. In a range of 0
        // to 99 on 200 pixels, 50 lies 100 above the bottom.
        return area.bottom() - (value - range.low) * area.height() / GetSpan();
    }
};

void MProfileGraph::SetValues(std::vector<uint16_t> values, MGreyRange range)
{
    m_values = std::move(values);
    // A range in reverse order gives way to the full one, which keeps the span that Y divides by
    // above zero.
    m_range = range.low <= range.high ? range : kFullGreyRange;
    update();
}

void MProfileGraph::SetThresholds(int low, int high)
{
    // A threshold beyond the highest grey value is drawn at that value; unlimited, it would lie
    // outside the range and be skipped.
    m_thresholds = {std::min(low, kMaxGreyValue), std::min(high, kMaxGreyValue)};
    update();
}

void MProfileGraph::SetThresholdColour(const QColor& colour)
{
    m_thresholdColour = colour;
    update();
}

void MProfileGraph::SetAutoScale(bool on)
{
    m_autoScale = on;
    update();
}

void MProfileGraph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    QFont font("Arial");
    font.setPixelSize(kFontPixels);
    painter.setFont(font);
    painter.setPen(Qt::black);
    if (m_values.empty())
        return painter.drawText(rect(), Qt::AlignCenter, "No Data");

    const Plot plot{rect().marginsRemoved(kPlotMargins), m_autoScale ? m_range : kFullGreyRange};
    const int count = static_cast<int>(m_values.size());
    PaintAxes(painter, plot, count);

    QPolygon curve;
    // Values below the range run along the bottom axis instead of under it.
    for (int i = 0; i < count; ++i)
        curve << QPoint(plot.X(i, count), std::min(plot.Y(m_values[i]), plot.area.bottom()));
    painter.setPen(Qt::red);
    painter.drawPolyline(curve);
    PaintThresholds(painter, plot);
}

void MProfileGraph::PaintAxes(QPainter& painter, const Plot& plot, int sampleCount)
{
    const QRect& area = plot.area;
    painter.drawPolyline(QPolygon({area.topLeft(), area.bottomLeft(), area.bottomRight()}));
    for (int i = 0; i < sampleCount; i += kSamplesPerTick)
        painter.drawLine(plot.X(i, sampleCount), area.bottom(), plot.X(i, sampleCount),
                         area.bottom() + kTick);

    const int lineHeight = painter.fontMetrics().height();
    const auto label = [&](int value) {
        const int y = plot.Y(value);
        // The box reaches one line above and below the value, so centring puts the number level
        // with its tick.
        painter.drawText(QRect(0, y - lineHeight, area.left() - kTick - 1, 2 * lineHeight),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(value));
        painter.drawLine(area.left() - kTick, y, area.left() + kTick, y);
    };
    const int step = ChooseLabelStep(plot.GetSpan(), area.height() / lineHeight);
    // Starts at the first multiple above the lower end, which gets its own label: from 130 or from
    // 100, a step of 50 starts at 150. Values within a line of either end are skipped to keep the
    // numbers apart.
    for (int value = step * (plot.range.low / step + 1); value <= plot.range.high; value += step) {
        if (plot.Y(value) > area.top() + lineHeight && plot.Y(value) < area.bottom() - lineHeight)
            label(value);
    }
    label(plot.range.low);
    label(plot.range.high);
}

void MProfileGraph::PaintThresholds(QPainter& painter, const Plot& plot) const
{
    const int lineHeight = painter.fontMetrics().height();
    const auto paint = [&](int value, int textOffset) {
        if (value < plot.range.low || value > plot.range.high)
            return;
        const int y = plot.Y(value);
        painter.drawLine(plot.area.left() - kTick, y, plot.area.right(), y);
        painter.drawText(QRect(0, y + textOffset, plot.area.right(), lineHeight), Qt::AlignRight,
                         QString::number(value));
    };
    // Mask colours are made for black slices.
    painter.setPen(m_thresholdColour.darker(130));
    // The lower number stands above its line and the upper one below, so both lie on the side of
    // the range between the thresholds.
    paint(m_thresholds.first, -lineHeight);
    paint(m_thresholds.second, 0);
}
