/*
 * Turns 16-bit pixels into an 8-bit grey QImage by mapping each value through a table set to the
 * window.
 */
#pragma once

#include "imaging/pixels/MGreyTable.h"
#include "imaging/pixels/MImageBuffer.h"

#include <QImage>

/// An image in file order as it looks through a grey window.
[[nodiscard]] inline QImage MakeGreyPicture(const MImageBuffer16& image, int low, int high)
{
    MGreyTable table;
    table.SetWindow(low, high);
    QImage picture(image.GetColumns(), image.GetRows(), QImage::Format_Grayscale8);
    // Goes by the picture's height, which is 0 if QImage found no memory; the caller then gets a
    // null picture.
    for (int row = 0; row < picture.height(); ++row) {
        const std::span<const uint16_t> values = image.GetRow(row);
        std::transform(values.begin(), values.end(), picture.scanLine(row),
                       [&](uint16_t value) { return table.ToDisplay(value); });
    }
    return picture;
}
