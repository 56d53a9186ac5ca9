/*
 * Works out how many input pixels to advance for each output pixel, and the whole pixels that a
 * fractional rectangle covers. Both take the end of a range from EndPixel(), so that they agree on
 * a partly covered last pixel.
 */
#include "core/geometry/MResampleSteps.h"

#include <cstdio>

namespace {

// In float, adding this to a whole number would already round up at 2048.
constexpr double kAlmostOne = 0.9999;
constexpr float kLongestRange = 1 << 24;

// The pixel just past the range: origin 1.5 and length 2 end at 3.5, which gives 4.
int EndPixel(double origin, double length)
{
    return TruncateTo(origin + length + kAlmostOne);
}

} // namespace

bool MResampleSteps::Build(float inputOrigin, float outputOrigin, float inputLength, float outputLength)
{
    m_steps.clear();
    for (const float value : {inputOrigin, outputOrigin, inputLength, outputLength}) {
        // Written as a negated test so that NaN is refused too.
        if (!(std::abs(value) <= kLongestRange))
            return false;
    }
    if (outputLength == 0) {
        m_steps.push_back(TruncateTo(inputLength));
        return true;
    }

    const int count = EndPixel(outputOrigin, outputLength) - TruncateTo(outputOrigin);
    if (count < 1)
        return false;
    const double length = inputLength;
    const double start =
        inputOrigin - (outputOrigin - std::trunc(double{outputOrigin})) * length / outputLength;
    const double ratio = length / outputLength;
    int pixel = TruncateTo(inputOrigin);
    for (int i = 0; i < count - 1; ++i) {
        // Each target is worked out from the start, so rounding does not pile up. Four pixels onto
        // two, both from 0, give the steps 2 and 2.
        m_steps.push_back(TruncateTo(start + length * (i + kAlmostOne) / outputLength) - pixel + 1);
        pixel += m_steps.back();
        // Only the first step may stray that far from the ratio; the table is still usable.
        if (i > 0 && std::abs(m_steps.back() - ratio) >= 1)
            std::fputs("ERROR 1\n", stdout);
    }
    // The last step takes what is left, which makes the sum exact.
    m_steps.push_back(EndPixel(inputOrigin, length) - pixel);
    return true;
}

MRect ResampleExtents(float x, float y, float width, float height)
{
    return {TruncateTo(x), TruncateTo(y), EndPixel(x, width), EndPixel(y, height)};
}
