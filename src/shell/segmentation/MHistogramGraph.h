#pragma once

#include <QWidget>

#include <span>
#include <vector>

/// The part of an axis that is shown, both ends included.
struct MAxisRange {
    int64_t min = 0;
    int64_t max = 0;

    /// In order, not beyond the limit, and ten values wide wherever the limit leaves room for that.
    [[nodiscard]] MAxisRange Fitted(int64_t limit) const;
    bool operator==(const MAxisRange&) const = default;
};

/// Plots how many voxels have each grey value, with the two thresholds of a mask as upright lines.
class MHistogramGraph : public QWidget {
public:
    MHistogramGraph() { setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding); }

    /// By grey value; empty for no data.
    void SetCounts(std::span<const uint32_t> counts);
    [[nodiscard]] std::span<const uint32_t> GetCounts() const { return m_counts; }
    /// `greys` must lie within the counts.
    void SetAxes(MAxisRange greys, MAxisRange counts, bool logarithmic);
    void SetThresholds(int low, int high);
    void SetThresholdColour(const QColor& colour);

    [[nodiscard]] QSize sizeHint() const override { return {560, 300}; }
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

private:
    void paintEvent(QPaintEvent* event) override;
    void PaintGreyAxis(QPainter& painter) const;
    void PaintCountAxis(QPainter& painter) const;
    void PaintBars(QPainter& painter) const;
    void PaintThresholds(QPainter& painter) const;
    [[nodiscard]] std::vector<int64_t> GetCountTicks(int lineCount) const;
    [[nodiscard]] int XOf(int64_t grey) const;
    /// Bars and labels are both placed by this.
    [[nodiscard]] int YOf(int64_t count) const;

    std::vector<uint32_t> m_counts;
    MAxisRange m_x;
    MAxisRange m_y;
    bool m_logarithmic = true;
    int m_low = 0;
    int m_high = 0;
    QColor m_thresholdColour = Qt::black;
    /// Between the axes, as last painted.
    QRect m_area;
};
