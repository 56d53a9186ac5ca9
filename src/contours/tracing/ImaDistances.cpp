/*
 * Measures signed distances to the borders of a grey-value band and builds new layers from such
 * distance images. Tracing fills in only the pixels next to a border and leaves the rest at
 * kFarDistance; the chamfer sweeps then spread distances over the image. The interpolations blend
 * two or four distance images pixel by pixel, weighted by the slice heights, and add kLayerLevel
 * so that distance 0 lands on the layer's level. The target's height must therefore be set before
 * they are called.
 */
#include "contours/tracing/ImaDistances.h"

#include "contours/tracing/MIsoLineWalker.h"
#include "core/feedback/Messages.h"

#include <bit>

namespace {

/// Keeps the levels off the pixel values.
constexpr double kLevelOffset = 0.1;
// Bounds the size of what a sweep stores. The neighbours that a sweep reads have already been
// through it, so adding a weight starts from at most this much.
constexpr int32_t kLargestChamferDistance = 32767;
/// The layer value on the sides of a ramp's rectangle.
constexpr int kRampBase = 32716;

/// Writes the distances around the contours of a band of grey values.
class DistanceTracer {
public:
    DistanceTracer(MImageBuffer32& target, const MImageBuffer16& source, int low, int high)
        : m_target(target)
        , m_source(source)
        , m_low(low)
        , m_high(high)
        // A walker for each end: a step from below the band to above it lies on both of their lines.
        , m_lowWalker(source, low - kLevelOffset)
        , m_highWalker(source, high + kLevelOffset)
    {
    }

    void TraceAll()
    {
        for (int y = 0; y + 1 < m_source.GetRows(); ++y) {
            const std::span<const uint16_t> row = m_source.GetRow(y);
            const std::span<const uint16_t> below = m_source.GetRow(y + 1);
            for (int x = 0; x + 1 < std::ssize(row); ++x) {
                // Two sides of each cell are enough, as its other two belong to the neighbouring
                // cells. The value passed on is that of the pixel outside the band, which tells
                // the end that is crossed.
                const bool inside = IsInside(below[x + 1]);
                if (inside != IsInside(row[x + 1]))
                    ImaTraceDistance({{x, y}, kRightSide}, inside ? row[x + 1] : below[x + 1]);
                if (inside != IsInside(below[x]))
                    ImaTraceDistance({{x, y}, kBottomSide}, inside ? below[x] : below[x + 1]);
            }
        }
    }

private:
    [[nodiscard]] bool IsInside(int value) const { return value >= m_low && value <= m_high; }

    void ImaTraceDistance(MCellEdge start, int outsideValue)
    {
        const bool atLowEnd = outsideValue < m_low;
        MIsoLineWalker& walker = atLowEnd ? m_lowWalker : m_highWalker;
        if (walker.HasPassed(start))
            return;
        // The sign makes distances positive inside the band at both ends: inside pixels lie above
        // the low level but below the high one.
        const WalkEnd end =
            walker.Walk(start, [&](MCellEdge edge) { Measure(walker, edge, atLowEnd ? 1 : -1); });
        if (end == WalkEnd::DeadEnd)
            Warnf(m_high == kOpenBand ? "IMA-Error 5 in contour finding"
                                      : "    IMA-Error 5 in contour finding");
        if (end == WalkEnd::TooLong)
            Warnf("IMA-Error 6 in contour finding");
    }

    void Measure(const MIsoLineWalker& walker, MCellEdge edge, int sign)
    {
        const int first = walker.GetValue(edge.GetFirstPixel());
        const int second = walker.GetValue(edge.GetSecondPixel());
        // A step from 50 to 250 jumps over a band of 100 to 200 with no pixel inside it, so
        // neither pixel gets a distance from it.
        if (!IsInside(first) && !IsInside(second))
            return;
        for (const Vec2i pixel : {edge.GetFirstPixel(), edge.GetSecondPixel()}) {
            const double rise = walker.GetValue(pixel) - walker.GetLevel();
            // For pixels of 150 and 50 at a low level of 99.9, the rises are 50.1 and -49.9 over a
            // difference of 100, which gives 0.501 and -0.499 of a pixel, each in units of
            // kDistancePerPixel.
            const int32_t distance = sign * TruncateTo(rise * kDistancePerPixel / std::abs(first - second));
            int32_t& stored = m_target.At(pixel.x, pixel.y);
            // A pixel can lie on several crossed edges; the nearest crossing wins, whichever order
            // the lines are traced in.
            if (std::abs(distance) < std::abs(stored))
                stored = distance;
        }
    }

    MImageBuffer32& m_target;
    const MImageBuffer16& m_source;
    int m_low;
    int m_high;
    MIsoLineWalker m_lowWalker;
    MIsoLineWalker m_highWalker;
};

/// The earlier one wins a tie.
int32_t ImaAbsMin(int32_t earlier, int32_t later)
{
    return std::abs(later) < std::abs(earlier) ? later : earlier;
}

/// One sweep over the pixels, forward or through reverse iterators.
template <class Pixels>
void SweepChamfer(Pixels row, int rows, int columns, int32_t axial, int32_t diagonal)
{
    // Each pixel is updated in place from neighbours already swept, so distances travel right
    // across the image in one pass. Stepping by `columns` needs rows stored without padding.
    // Through reverse iterators, the same offsets reach the pixels to the right and below.
    for (int y = 0; y < rows; ++y, row += columns) {
        for (int x = 0; x < columns; ++x) {
            int32_t nearest = ImaAbsMin(kLargestChamferDistance, row[x]);
            if (x > 0)
                nearest = ImaAbsMin(nearest, row[x - 1] + axial);
            if (y > 0) {
                int32_t fromAbove = row[x - columns] + axial;
                if (x > 0)
                    fromAbove = ImaAbsMin(fromAbove, row[x - columns - 1] + diagonal);
                if (x + 1 < columns)
                    fromAbove = ImaAbsMin(fromAbove, row[x - columns + 1] + diagonal);
                nearest = ImaAbsMin(nearest, fromAbove);
            }
            row[x] = nearest;
        }
    }
}

uint16_t ClampToPixel(int64_t value)
{
    return static_cast<uint16_t>(std::clamp<int64_t>(value, 0, UINT16_MAX));
}

// The cubic convolution kernel with parameter -0.5; t counts slice distances.
double InnerWeight(double t)
{
    // For distances from 0 to 1: the weight is 1 on the slice itself and 0 a whole slice away.
    return 1.5 * t * t * t - 2.5 * t * t + 1;
}

double OuterWeight(double t)
{
    // For distances from 1 to 2: the weight is 0 at both ends and negative in between.
    return -0.5 * (t * t * t - 5 * t * t + 8 * t - 4);
}

} // namespace

void ImaDistanceSlice(MImageBuffer32& target, const MImageBuffer16& source, int level)
{
    ImaDistanceSliceBand(target, source, level, kOpenBand);
}

void ImaDistanceSliceBand(MImageBuffer32& target, const MImageBuffer16& source, int oneEnd, int otherEnd)
{
    target.Allocate(source.GetRows(), source.GetColumns());
    target.SetHeight(source.GetHeight());
    // Measure replaces only larger distances, so the fill has to come before tracing.
    target.Fill(kFarDistance);
    DistanceTracer(target, source, std::min(oneEnd, otherEnd), std::max(oneEnd, otherEnd)).TraceAll();
}

void ImaChamferDistance(MImageBuffer32& image, int32_t axialWeight, int32_t diagonalWeight)
{
    SweepChamfer(image.GetData().begin(), image.GetRows(), image.GetColumns(), axialWeight, diagonalWeight);
    // Runs on the result of the first sweep; together they cover the neighbours on all sides.
    SweepChamfer(image.GetData().rbegin(), image.GetRows(), image.GetColumns(), axialWeight, diagonalWeight);
}

void ImaInterpolateLayers(const MImageBuffer32& first, const MImageBuffer32& second, MImageBuffer16& target)
{
    // With the first slice at 100, the second at 200 and the target at 125, these are -25 and -75
    // and the gap is -100. The signs cancel in the division, giving a quarter of the second slice
    // and three quarters of the first.
    int64_t toFirst = int64_t{first.GetHeight()} - target.GetHeight();
    int64_t toSecond = int64_t{target.GetHeight()} - second.GetHeight();
    int64_t gap = toFirst + toSecond;
    if (gap == 0) {
        // Slices at the same height leave nothing to blend, so the first is taken as it is.
        toFirst = 0;
        toSecond = gap = 1;
    }
    // The weights lose their low bits as the image grows; existing layer files were made this way.
    const int sizeBits = std::bit_width(static_cast<unsigned>(std::max(first.GetRows(), first.GetColumns())));
    // An image 1000 pixels wide and no higher needs 10 bits, so the gap may be at most 2^14 =
    // 16384. A gap of 40000 is halved twice to 10000, and both weights with it, so that their
    // proportion is roughly kept.
    for (const int64_t widestGap = int64_t{1} << (24 - sizeBits); std::abs(gap) > widestGap; gap >>= 1) {
        toFirst >>= 1;
        toSecond >>= 1;
    }
    target.Allocate(first.GetRows(), first.GetColumns());
    // Reads as many pixels from the second image as the first has, so it must not be smaller.
    std::transform(first.GetData().begin(), first.GetData().end(), second.GetData().begin(),
                   target.GetData().begin(), [=](int32_t inFirst, int32_t inSecond) {
                       return ClampToPixel((inSecond * toFirst + inFirst * toSecond) / gap + kLayerLevel);
                   });
}

bool ImaInterpolateLayersCubic(const MImageBuffer32& before, const MImageBuffer32& lower,
                               const MImageBuffer32& upper, const MImageBuffer32& after,
                               MImageBuffer16& target)
{
    if (target.GetHeight() < lower.GetHeight() || target.GetHeight() > upper.GetHeight()) {
        Warnf("Wrong interpolation value.");
        return false;
    }
    // At least 1, so that two slices at the same height do not cause a division by zero.
    const double gap = std::max(static_cast<double>(upper.GetHeight()) - lower.GetHeight(), 1.0);
    const auto distance = [&](const MImageBuffer& image) {
        return std::abs(static_cast<double>(target.GetHeight()) - image.GetHeight()) / gap;
    };
    // With slices at 0, 100, 200 and 300 and the target at 150, the distances are 1.5, 0.5, 0.5
    // and 1.5 and the weights -1/16, 9/16, 9/16 and -1/16, which add up to 1.
    const double weights[] = {OuterWeight(distance(before)), InnerWeight(distance(lower)),
                              InnerWeight(distance(upper)), OuterWeight(distance(after))};

    target.Allocate(lower.GetRows(), lower.GetColumns());
    for (size_t i = 0; i < lower.GetCount(); ++i) {
        const int32_t inLower = lower.GetData()[i];
        const int32_t inUpper = upper.GetData()[i];
        const int32_t blend = TruncateTo(weights[0] * before.GetData()[i] + weights[1] * inLower
                                         + weights[2] * inUpper + weights[3] * after.GetData()[i]);
        // The negative outer weights can overshoot: -400, 100, 100, -400 at those weights blend to
        // 162, which is limited to 100. The 64-bit result leaves room for adding the layer level.
        const int64_t limited = std::clamp(blend, std::min(inLower, inUpper), std::max(inLower, inUpper));
        target.GetData()[i] = ClampToPixel(limited + kLayerLevel);
    }
    return true;
}

void ImaDownsampleMax(const MImageBuffer32& source, MImageBuffer32& target, int factor)
{
    // The outermost pixels of the source are left out, and the result gets a rim of its own at
    // -kFarDistance. With a factor of 2, 8 columns give 3 inner ones, the first taken from columns
    // 1 and 2. The factor must be positive.
    const int innerRows = std::max(source.GetRows() - 2, 0) / factor;
    const int innerColumns = std::max(source.GetColumns() - 2, 0) / factor;
    MImageBuffer32 reduced(innerRows + 2, innerColumns + 2);
    reduced.SetHeight(source.GetHeight());
    reduced.SetValueRange(source.GetValueRange());
    reduced.Fill(-kFarDistance);
    for (int y = 0; y < innerRows; ++y) {
        for (int x = 0; x < innerColumns; ++x) {
            int32_t largest = INT32_MIN;
            for (int row = 1 + y * factor; row <= (y + 1) * factor; ++row) {
                const auto block = source.GetRow(row).subspan(1 + x * factor, factor);
                largest = std::max(largest, *std::max_element(block.begin(), block.end()));
            }
            reduced.At(x + 1, y + 1) = largest;
        }
    }
    // The target is not touched before this point, so it may be the same image as the source.
    target = std::move(reduced);
}

void ImaDistanceRamp(MImageBuffer16& image, int x0, int y0, int x1, int y1)
{
    for (int y = 0; y < image.GetRows(); ++y) {
        for (int x = 0; x < image.GetColumns(); ++x) {
            // Depth inside the rectangle, negative outside. For a rectangle from 10 to 20 both
            // ways, pixel (15, 13) has depths 5 and 3 and counts as 3 pixels in. Pixel (7, 6) has
            // -3 and -4, lies off a corner, and takes the straight distance of 5 pixels out.
            const Vec2i depth{std::min(x - x0, x1 - x), std::min(y - y0, y1 - y)};
            const bool offCorner = depth.x < 0 && depth.y < 0;
            const int64_t pixels =
                offCorner ? -TruncateTo(Length(depth.As<double>())) : std::min(depth.x, depth.y);
            image.At(x, y) = ClampToPixel(kRampBase + kDistancePerPixel * pixels);
        }
    }
}
