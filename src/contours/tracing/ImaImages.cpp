/*
 * Overwrites the rim of a 16-bit image in place, or merges a second image into it by the larger
 * value of each pixel.
 */
#include "contours/tracing/ImaImages.h"

#include "imaging/pixels/MImageBuffer.h"

#include <algorithm>

namespace {

void SetRim(MImageBuffer16& image, int width, uint16_t value)
{
    for (int y = 0; y < image.GetRows(); ++y) {
        const std::span<uint16_t> row = image.GetRow(y);
        // An image of at most 2 * width rows is filled whole: with width 3 and 5 rows, y = 2
        // passes both tests.
        const bool wholeRow = y < width || y >= image.GetRows() - width;
        // The cap keeps both fills inside a row that is narrower than the rim.
        const int count = wholeRow ? image.GetColumns() : std::min(width, image.GetColumns());
        std::fill_n(row.begin(), count, value);
        std::fill_n(row.rbegin(), count, value);
    }
}

} // namespace

void ImaSetBorder(MImageBuffer16& image, uint16_t value)
{
    SetRim(image, 1, value);
}

void ImaPadForFactor(MImageBuffer16& image, int factor, uint16_t value)
{
    SetRim(image, factor + 1, value);
}

void ImaMaxImages(MImageBuffer16& image, const MImageBuffer16& other)
{
    for (int y = 0; y < std::min(image.GetRows(), other.GetRows()); ++y) {
        for (int x = 0; x < std::min(image.GetColumns(), other.GetColumns()); ++x)
            image.At(x, y) = std::max(image.At(x, y), other.At(x, y));
    }
}
