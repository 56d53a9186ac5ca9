#include "shell/viewing/MProfileGraph.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// The plot leaves 35 pixels on the left and 10 on the other sides: 400 x 256 pixels, rows 10 to 265.
constexpr QSize kGraphSize(445, 276);
constexpr int kBottomRow = 265;

/// The first and the last row with a pixel of the colour.
std::pair<int, int> RowsOf(const QImage& image, auto isColour)
{
    std::pair rows{image.height(), -1};
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (isColour(QColor(image.pixel(x, y))))
                rows = {std::min(rows.first, y), std::max(rows.second, y)};
        }
    }
    return rows;
}

bool IsCurve(const QColor& colour)
{
    return colour == Qt::red;
}

/// The row that holds the most pixels of the colour.
int FullestRow(const QImage& image, auto isColour)
{
    int fullest = -1;
    int most = 0;
    for (int y = 0; y < image.height(); ++y) {
        int count = 0;
        for (int x = 0; x < image.width(); ++x)
            count += isColour(QColor(image.pixel(x, y)));
        if (count > most)
            std::tie(fullest, most) = std::pair{y, count};
    }
    return fullest;
}

} // namespace

TEST(ProfileGraph, FitsTheLineOrShowsEveryGreyValue)
{
    std::vector<uint16_t> values(512);
    for (int i = 0; i < 512; ++i)
        values[i] = static_cast<uint16_t>(900 + 200 * i / 511);
    MProfileGraph graph;
    graph.resize(kGraphSize);
    graph.SetValues(values, {900, 1100});
    graph.SetThresholds(5000, 5000);
    graph.SetThresholdColour(Qt::blue);
    const auto isThreshold = [](const QColor& colour) {
        return colour.blue() > 150 && colour.red() < 60 && colour.green() < 60;
    };

    // Row = 265 - trunc((value - low) x 256 / span).
    const QImage fitted = graph.grab().toImage();
    EXPECT_EQ(RowsOf(fitted, IsCurve), std::pair(kBottomRow - 254, kBottomRow));
    EXPECT_EQ(RowsOf(fitted, isThreshold).second, -1) << "above the values on the line";

    graph.SetAutoScale(false);
    const QImage whole = graph.grab().toImage();
    EXPECT_EQ(RowsOf(whole, IsCurve), std::pair(kBottomRow - 68, kBottomRow - 56));
    EXPECT_EQ(FullestRow(whole, isThreshold), kBottomRow - 255) << "at 4095";
}
