#pragma once

#include "imaging/pixels/GreyValues.h"

#include <QWidget>

#include <vector>

/// Grey values along a line, with the thresholds of a mask drawn across them.
class MProfileGraph : public QWidget {
public:
    /// No values: "No Data".
    void SetValues(std::vector<uint16_t> values, MGreyRange range);
    void SetThresholds(int low, int high);
    void SetThresholdColour(const QColor& colour);
    /// Otherwise the axis spans all grey values.
    void SetAutoScale(bool on);

    [[nodiscard]] const std::vector<uint16_t>& GetValues() const { return m_values; }
    [[nodiscard]] QSize minimumSizeHint() const override { return {360, 200}; }

private:
    struct Plot;

    void paintEvent(QPaintEvent* event) override;
    static void PaintAxes(QPainter& painter, const Plot& plot, int sampleCount);
    void PaintThresholds(QPainter& painter, const Plot& plot) const;

    std::vector<uint16_t> m_values;
    MGreyRange m_range = kFullGreyRange;
    std::pair<int, int> m_thresholds;
    QColor m_thresholdColour;
    bool m_autoScale = true;
};
