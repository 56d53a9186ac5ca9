/*
 * Finds where the level crosses an edge of a cube, as a share of the edge's length. Along x and y,
 * IsoSteepestCrossing first picks the pair of neighbouring pixels with the sharpest crossing;
 * along z the pair is the same pixel in both images. IsoWindowRange then measures the low and high
 * values nearby, and CrossingShare uses them to place the crossing between the two samples. A flat
 * range gives the middle of the edge, and other results are clamped to stay off its ends.
 */
#include "meshes/isosurface/MIsoEdgeSampler.h"

#include "imaging/pixels/MImageBuffer.h"

#include <array>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr int kWindowRadius = 2;
/// A value within this share of the local range from one of its ends is on a plateau.
constexpr float kPlateauShare = 0.1F;
/// Keeps the vertices of different edges apart.
constexpr float kLeastParam = 0.001F;
constexpr float kGreatestParam = 0.999F;
constexpr float kMiddle = 0.5F;

// Both ends are second-ranked values, so a sample can lie outside them. A window of 100s with a
// single 900 has the range 100 to 100 and is flat.
struct ValueRange {
    int low;
    int high;

    [[nodiscard]] bool IsFlat() const { return high <= low; }
};

#ifdef __SSE2__
/// IsoWindowRange() for a window that lies inside the image with three pixels to spare on its right: each
/// row is one load of eight values, of which the last three are left out, and each column keeps its own two
/// lowest and highest values, which are then combined.
ValueRange InnerWindowRange(const MImageBuffer16& image, Vec2i pixel)
{
    // Unsigned 16-bit minimum and maximum, which SSE2 lacks.
    const auto lesser = [](__m128i a, __m128i b) { return _mm_sub_epi16(a, _mm_subs_epu16(a, b)); };
    // The saturating difference is a - b or 0. For 5 and 3 it is 2, which gives 5 - 2 = 3 as the
    // lesser and 3 + 2 = 5 as the greater; for 3 and 5 it is 0, which gives 3 and 5 again.
    const auto greater = [](__m128i a, __m128i b) { return _mm_add_epi16(b, _mm_subs_epu16(a, b)); };
    const __m128i outside = _mm_setr_epi16(0, 0, 0, 0, 0, -1, -1, -1);
    __m128i lowest = _mm_set1_epi16(-1);
    __m128i secondLowest = lowest;
    __m128i highest = _mm_setzero_si128();
    __m128i secondHighest = highest;
    for (int y = pixel.y - kWindowRadius; y <= pixel.y + kWindowRadius; ++y) {
        const uint16_t* start = image.GetRow(y).data() + pixel.x - kWindowRadius;
        const __m128i row = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start));
        // The three lanes beyond the window become 65535 here and 0 in the next line, so they
        // cannot win either comparison.
        const __m128i forLow = _mm_or_si128(row, outside);
        const __m128i forHigh = _mm_andnot_si128(outside, row);
        // The second lowest must be updated first, as it needs the old lowest. With 3 and 7 so
        // far, a 5 makes it 5, while a 1 pushes the 3 down into second place.
        secondLowest = lesser(secondLowest, greater(lowest, forLow));
        lowest = lesser(lowest, forLow);
        secondHighest = greater(secondHighest, lesser(highest, forHigh));
        highest = greater(highest, forHigh);
    }
    std::array<uint16_t, 8> lows;
    std::array<uint16_t, 8> secondLows;
    std::array<uint16_t, 8> highs;
    std::array<uint16_t, 8> secondHighs;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lows.data()), lowest);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(secondLows.data()), secondLowest);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(highs.data()), highest);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(secondHighs.data()), secondHighest);
    // The second lowest of all is the second lowest in the column of the lowest, or the lowest of another.
    ValueRange extreme{UINT16_MAX, 0};
    ValueRange second = extreme;
    for (int column = 0; column <= 2 * kWindowRadius; ++column) {
        const int low = lows[column];
        const int high = highs[column];
        // Columns with the lowest pairs 3, 9 and 4, 5 give 9 after the first and min(9, max(3, 4),
        // 5) = 4 after the second. As above, `extreme` must still be the old one.
        second = {std::min({second.low, std::max(extreme.low, low), int{secondLows[column]}}),
                  std::max({second.high, std::min(extreme.high, high), int{secondHighs[column]}})};
        extreme = {std::min(extreme.low, low), std::max(extreme.high, high)};
    }
    return second;
}
#endif

/// The second lowest and second highest value around a pixel, so that one stray value does not count.
ValueRange IsoWindowRange(const MImageBuffer16& image, Vec2i pixel)
{
#ifdef __SSE2__
    constexpr int kLoadWidth = 8;
    // The load starts two pixels to the left and must end within the row, so x may be at most the
    // column count less 6. Other pixels take the loop below, which gives the same result.
    if (pixel.x >= kWindowRadius && pixel.x - kWindowRadius + kLoadWidth <= image.GetColumns()
        && pixel.y >= kWindowRadius && pixel.y + kWindowRadius < image.GetRows())
        return InnerWindowRange(image, pixel);
#endif
    // At the border the window is cut off, down to nine values in the corner of a larger image.
    const int left = std::max(pixel.x - kWindowRadius, 0);
    const int right = std::min(pixel.x + kWindowRadius, image.GetColumns() - 1);
    const int bottom = std::min(pixel.y + kWindowRadius, image.GetRows() - 1);
    ValueRange extreme{UINT16_MAX, 0};
    ValueRange second = extreme;
    for (int y = std::max(pixel.y - kWindowRadius, 0); y <= bottom; ++y) {
        for (const int value : image.GetRow(y).subspan(left, right - left + 1)) {
            second = {std::min(second.low, std::max(extreme.low, value)),
                      std::max(second.high, std::min(extreme.high, value))};
            extreme = {std::min(extreme.low, value), std::max(extreme.high, value)};
        }
    }
    return second;
}

/// Where the level lies between two samples that are `spacings` pixels or slices apart.
float CrossingShare(int level, int first, int second, ValueRange range, int spacings)
{
    // The callers have ruled out a flat range, so this is above 0.
    const auto width = static_cast<float>(range.high - range.low);
    // The distance to the nearer end of the range, as a share of its width. It is negative for a
    // stray value beyond an end.
    const auto margin = [&](int value) {
        return static_cast<float>(std::min(range.high - value, value - range.low)) / width;
    };
    // Takes the ramp to climb the whole range within one spacing, so the distance from the sample
    // follows from its value alone.
    const auto onRamp = [&](int value) {
        return static_cast<float>(std::abs(value - level)) / (width * static_cast<float>(spacings));
    };
    const float firstMargin = margin(first);
    const float secondMargin = margin(second);
    // The first sample is on a plateau and says little about the position, so the second decides.
    // With range 0 to 1000, level 500, samples 0 and 700 and one spacing, the result is 1 - 200 /
    // 1000 = 0.8, where plain interpolation gives 0.71.
    if (firstMargin < secondMargin && secondMargin >= kPlateauShare && firstMargin <= kPlateauShare)
        return 1 - onRamp(second);
    // The mirrored case: samples 300 and 1000 give 200 / 1000 = 0.2.
    if (firstMargin >= kPlateauShare && secondMargin <= kPlateauShare)
        return onRamp(first);
    // Both samples are on plateaus or both on the ramp. They lie on different sides of the level,
    // so the divisor is not 0.
    return static_cast<float>(level - first) / static_cast<float>(second - first);
}

} // namespace

MIsoEdgeSampler::MIsoEdgeSampler(uint16_t level, int step, int skip)
    : m_level(level)
    , m_step(step)
    , m_skip(skip)
{
}

float MIsoEdgeSampler::IsoEdgeParamX(const MImageBuffer16& image, Vec2i pixel) const
{
    return ParamAlong(image, pixel, {1, 0});
}

float MIsoEdgeSampler::IsoEdgeParamY(const MImageBuffer16& image, Vec2i pixel) const
{
    return ParamAlong(image, pixel, {0, 1});
}

float MIsoEdgeSampler::IsoEdgeParamZ(const MImageBuffer16& lower, const MImageBuffer16& upper,
                                     Vec2i pixel) const
{
    const ValueRange below = IsoWindowRange(lower, pixel);
    const ValueRange above = IsoWindowRange(upper, pixel);
    // Joined, because each image alone may be flat on its own side of the surface.
    const ValueRange range{std::min(below.low, above.low), std::max(below.high, above.high)};
    if (range.IsFlat())
        return kMiddle;
    // Leaving out `skip` slices makes the images skip + 1 spacings apart, so 2 left out means 3.
    const float share =
        CrossingShare(m_level, lower.At(pixel.x, pixel.y), upper.At(pixel.x, pixel.y), range, m_skip + 1);
    return std::clamp(share, kLeastParam, kGreatestParam);
}

float MIsoEdgeSampler::ParamAlong(const MImageBuffer16& image, Vec2i pixel, Vec2i direction) const
{
    const int offset = IsoSteepestCrossing(image, pixel, direction);
    const Vec2i before = pixel + direction * offset;
    const Vec2i after = before + direction;
    const ValueRange range = IsoWindowRange(image, before);
    if (range.IsFlat())
        return kMiddle;
    // The two pixels are direct neighbours whatever the step, hence one spacing.
    const float share =
        CrossingShare(m_level, image.At(before.x, before.y), image.At(after.x, after.y), range, 1);
    // Pixels become a share of the whole edge: offset 2 and share 0.5 at step 4 give 0.625.
    return std::clamp((static_cast<float>(offset) + share) / static_cast<float>(m_step), kLeastParam,
                      kGreatestParam);
}

int MIsoEdgeSampler::IsoSteepestCrossing(const MImageBuffer16& image, Vec2i pixel, Vec2i direction) const
{
    int before = image.At(pixel.x, pixel.y);
    const bool startsInside = before >= m_level;
    int steepest = 0;
    int steepestOffset = 0;
    for (int offset = 0; offset < m_step; ++offset) {
        pixel += direction;
        const int after = image.At(pixel.x, pixel.y);
        // Only a crossing away from the side of the first pixel counts. With level 500 and pixels
        // 100, 550, 400, 900, 950, the fall to 400 is passed over, and the rise of 500 at offset 2
        // beats that of 450 at offset 0.
        const bool crosses = (before >= m_level) == startsInside && (after >= m_level) != startsInside;
        // Of equally steep crossings the first one stays.
        if (crosses && std::abs(after - before) > steepest) {
            steepest = std::abs(after - before);
            steepestOffset = offset;
        }
        before = after;
    }
    return steepestOffset;
}
