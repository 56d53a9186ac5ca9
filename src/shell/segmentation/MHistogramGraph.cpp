/*
 * Paints a histogram of grey values on a linear or logarithmic count axis, with two threshold
 * lines. The setters store their values and request a repaint; paintEvent then settles the plot
 * rectangle in m_area, and the painting methods place everything through XOf and YOf, which read
 * it. Counts and axes are set separately, but must fit each other by the next paint.
 */
#include "shell/segmentation/MHistogramGraph.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr int kLeastSpan = 10;
constexpr int kBorder = 4;
constexpr int kTick = 5;
constexpr int kRightMargin = 20;
constexpr int kGreyTickCount = 5;
constexpr int kMostDecadesPerTick = 6;

constexpr int64_t kLinearSteps[] = {50,       100,      200,      250,       500,      1000,    1500,
                                    2000,     2500,     3000,     4000,      5000,     10000,   20000,
                                    50000,    100000,   200000,   500000,    1000000,  2000000, 5000000,
                                    10000000, 20000000, 50000000, 100000000, 200000000};

// Counts of 0 and 1 both give 0, so a grey value without voxels lies at the base of a logarithmic
// axis that starts at 0 or 1.
double Log(int64_t count)
{
    return count > 0 ? std::log10(static_cast<double>(count)) : 0;
}

/// The alignment says which side of the text touches the point.
void PaintNumber(QPainter& painter, QPoint anchor, int alignment, int64_t number)
{
    painter.drawText(QRect(anchor, QSize(0, 0)), alignment | Qt::TextDontClip, QString::number(number));
}

} // namespace

// The upper end grows first; where the limit stops it, the lower end moves down instead. With a
// limit of 100, 3 to 5 becomes 3 to 13, and 95 to 98 becomes 90 to 100.
MAxisRange MAxisRange::Fitted(int64_t limit) const
{
    MAxisRange range{std::min(min, max), std::max(min, max)};
    range.max = std::min(std::max(range.max, range.min + kLeastSpan), std::max<int64_t>(limit, 1));
    if (range.max - range.min < kLeastSpan)
        range.min = std::max<int64_t>(0, std::min(range.min, range.max) - kLeastSpan);
    return range;
}

void MHistogramGraph::SetCounts(std::span<const uint32_t> counts)
{
    m_counts.assign(counts.begin(), counts.end());
    update();
}

void MHistogramGraph::SetAxes(MAxisRange greys, MAxisRange counts, bool logarithmic)
{
    m_x = greys;
    m_y = counts;
    m_logarithmic = logarithmic;
    update();
}

void MHistogramGraph::SetThresholds(int low, int high)
{
    m_low = low;
    m_high = high;
    update();
}

void MHistogramGraph::SetThresholdColour(const QColor& colour)
{
    m_thresholdColour = colour;
    update();
}

int MHistogramGraph::XOf(int64_t grey) const
{
    // Both ends count, so the highest value starts a column short of the right edge: with 0 to 9
    // on 500 pixels, 9 lies 450 from the left.
    const int64_t valueCount = std::max<int64_t>(m_x.max - m_x.min + 1, 1);
    return m_area.left() + static_cast<int>((grey - m_x.min) * m_area.width() / valueCount);
}

int MHistogramGraph::YOf(int64_t count) const
{
    const double part = m_logarithmic ? Log(count) - Log(m_y.min) : static_cast<double>(count - m_y.min);
    // On a logarithmic axis from 1 to 10000, a count of 100 reaches half the height. The top is
    // taken as at least one decade, or a highest count of 1 would leave no length to divide by.
    const double whole = m_logarithmic ? std::max(Log(m_y.max), 1.0) - Log(m_y.min)
                                       : static_cast<double>(m_y.max - m_y.min + 1);
    const double share = whole > 0 ? std::clamp(part / whole, 0.0, 1.0) : 0;
    return m_area.bottom() - static_cast<int>(share * m_area.height());
}

void MHistogramGraph::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    if (m_counts.empty())
        return painter.drawText(rect(), Qt::AlignCenter, "No Data");

    const int labelWidth = fontMetrics().horizontalAdvance(QString::number(m_y.max * 10));
    // The values of the thresholds stand above the bars, where nothing covers them.
    const int topMargin = fontMetrics().height() + kTick;
    m_area = rect()
                 .adjusted(kBorder, kBorder, -kBorder, -kBorder)
                 .adjusted(labelWidth + kTick, topMargin, -kRightMargin, -fontMetrics().height() - 2 * kTick);
    if (m_area.isEmpty())
        return;
    // The bars come first so that axes and thresholds lie over them. They leave the pen red, so
    // the axes need their own.
    PaintBars(painter);
    painter.setPen(palette().windowText().color());
    PaintGreyAxis(painter);
    PaintCountAxis(painter);
    PaintThresholds(painter);
}

void MHistogramGraph::PaintGreyAxis(QPainter& painter) const
{
    const auto paintTick = [&](int x, int64_t grey) {
        painter.drawLine(x, m_area.bottom(), x, m_area.bottom() + kTick);
        PaintNumber(painter, {x, m_area.bottom() + kTick + 2}, Qt::AlignHCenter | Qt::AlignTop, grey);
    };
    painter.drawLine(m_area.bottomLeft(), m_area.bottomRight());
    for (int tick = 0; tick < kGreyTickCount; ++tick) {
        const int64_t grey = m_x.min + tick * ((m_x.max - m_x.min + 1) / kGreyTickCount);
        paintTick(XOf(grey), grey);
    }
    paintTick(m_area.right(), m_x.max);
}

std::vector<int64_t> MHistogramGraph::GetCountTicks(int lineCount) const
{
    std::vector<int64_t> ticks;
    if (m_logarithmic) {
        // The factor grows until the decades fit the lines: up to 1000000 on 4 lines it becomes
        // 100, giving 1, 100, 10000 and 1000000.
        int64_t factor = 10;
        for (int decades = 1; decades < kMostDecadesPerTick && Log(m_y.max) >= decades * lineCount; ++decades)
            factor *= 10;
        int64_t first = 1;
        while (m_y.min > 1 && first <= m_y.min)
            first *= 10;
        for (int64_t count = first; count <= m_y.max; count *= factor)
            ticks.push_back(count);
    } else {
        // The smallest step that fits: 1000 values on 10 lines take 100. The search ends before
        // the last step, which is thus the result when none fits.
        const int64_t step =
            *std::find_if(std::begin(kLinearSteps), std::end(kLinearSteps) - 1,
                          [&](int64_t s) { return lineCount >= (m_y.max - m_y.min + 1) / s; });
        for (int64_t count = m_y.min / step * step + (m_y.min == 1 ? 1 : 0); count <= m_y.max; count += step)
            ticks.push_back(count);
    }
    return ticks;
}

void MHistogramGraph::PaintCountAxis(QPainter& painter) const
{
    const auto paintTick = [&](int64_t count) {
        painter.drawLine(m_area.left() - kTick, YOf(count), m_area.left() + kTick, YOf(count));
        PaintNumber(painter, {m_area.left() - kTick - 2, YOf(count)}, Qt::AlignRight | Qt::AlignVCenter,
                    count);
    };
    painter.drawLine(m_area.topLeft(), m_area.bottomLeft());
    paintTick(m_y.min);
    paintTick(m_y.max);
    const int line = fontMetrics().height();
    for (const int64_t count : GetCountTicks(m_area.height() / line)) {
        // The ends have their labels already, so a tick must keep a line of text away from both.
        // This also drops ticks below the axis, which YOf puts at its foot.
        if (YOf(count) <= YOf(m_y.min) - line && YOf(count) >= YOf(m_y.max) + line)
            paintTick(count);
    }
}

void MHistogramGraph::PaintBars(QPainter& painter) const
{
    painter.setPen(Qt::red);
    for (int64_t grey = m_x.min; grey <= m_x.max; ++grey) {
        // at() throws when the grey axis goes beyond the counts. Where several grey values share a
        // pixel column, the tallest bar shows.
        if (const int top = YOf(m_counts.at(grey)); top < m_area.bottom())
            painter.drawLine(XOf(grey), m_area.bottom(), XOf(grey), top);
    }
}

void MHistogramGraph::PaintThresholds(QPainter& painter) const
{
    const auto paintLine = [&](int grey, bool labelLeft) {
        if (grey < m_x.min || grey > m_x.max)
            return;
        painter.drawLine(XOf(grey), m_area.bottom(), XOf(grey), m_area.top());
        PaintNumber(painter, {XOf(grey) + (labelLeft ? -kTick : kTick), m_area.top() - 1},
                    (labelLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignBottom, grey);
    };
    painter.setPen(m_thresholdColour);
    paintLine(m_low, true);
    // The upper number stands between the lines if it fits there, otherwise to the right, away
    // from the lower number on the left.
    paintLine(m_high, XOf(m_high) - XOf(m_low) > fontMetrics().horizontalAdvance("4096") + 2 * kTick);
}
