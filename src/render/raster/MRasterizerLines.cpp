/*
 * Draws lines and cross-shaped markers into the bound pixels. A line is cut to the inner rows and
 * columns, then to the clip plane, and is walked along its longer axis; a marker is kept or
 * dropped by its centre. Both widen the frame's depth range, which later decides the brightness of
 * everything drawn.
 */
#include "render/raster/MRasterizerPixels.h"

namespace {

constexpr float kShortestLine = 0.001f;

/// Orders the ends along an axis and cuts the line to a range of it. False when nothing is left.
bool ClipToRange(Vec3f& from, Vec3f& to, int axis, float low, float high)
{
    if (to[axis] < from[axis])
        std::swap(from, to);
    if (high < low || to[axis] < low || from[axis] > high)
        return false;

    // In double precision, since the ends may lie very far outside.
    const Vec3d start = from.As<double>();
    // Both cuts start from the uncut line, so the second does not inherit rounding from the first.
    // An end is moved only when the other lies on the far side of the limit or on it, so the
    // divisor is not 0.
    const Vec3d delta = to.As<double>() - start;
    const auto moveTo = [&](Vec3f& end, float limit) {
        end = (start + delta * ((limit - start[axis]) / delta[axis])).As<float>();
        // Set exactly, because rounding could leave the end just outside.
        end[axis] = limit;
    };
    if (from[axis] < low)
        moveTo(from, low);
    if (to[axis] > high)
        moveTo(to, high);
    return true;
}

} // namespace

bool MRasterizer::ClipLineToPlane(Vec3f& from, Vec3f& to) const
{
    if (m_clipPlane.c0 == kLargestFloat)
        return false;
    const float fromBehind = GetClipDepth(from.x, from.y) - from.z;
    const float toBehind = GetClipDepth(to.x, to.y) - to.z;
    const bool keepFrom = fromBehind > 0;
    // Positive means behind the plane. An end on the plane counts as kept only if the other is
    // behind it, so a line wholly in the plane is dropped, and the divisor below cannot be 0.
    // Distances of 3 and -1 cut at 3/4 of the way.
    const bool keepTo = keepFrom ? toBehind >= 0 : toBehind > 0;
    if (keepFrom != keepTo)
        (keepFrom ? to : from) = from + (to - from) * (fromBehind / (fromBehind - toBehind));
    return (keepFrom || keepTo) && IsFinite(from) && IsFinite(to);
}

bool MRasterizer::RasterLine(Vec3f from, Vec3f to, IVColor colour)
{
    // The row axis must be cut last: it leaves the ends in ascending rows, which RunX() and RunY()
    // rely on, while the columns may then run either way.
    if (!IsFinite(from) || !IsFinite(to) || !ClipToRange(from, to, 0, 1, static_cast<float>(m_width - 2))
        || !ClipToRange(from, to, 1, 1, static_cast<float>(m_height - 2))
        || (m_clipping && !ClipLineToPlane(from, to)))
        return false;
    const Vec2f size{std::abs(to.x - from.x), std::abs(to.y - from.y)};
    // This also keeps the run functions from dividing by a zero length.
    if (size.x < kShortestLine && size.y < kShortestLine)
        return false;

    colour.SetTransparency(0);
    if (size.x >= size.y)
        RunX(from, to, ToPixel(colour));
    else
        RunY(from, to, ToPixel(colour));
    TakeInDepth(from.z);
    TakeInDepth(to.z);
    return true;
}

void MRasterizer::RunX(Vec3f from, Vec3f to, uint32_t colour)
{
    const Vec3f delta = to - from;
    const float slope = delta.z / delta.x;
    const float rowDepth = from.z - from.x * slope;
    const int firstRow = TruncateTo(from.y);
    // The end's own row is left out unless it is the only one. From (2, 3) to (12, 5) the step is
    // 5 columns: row 3 gets columns 2 to 6 and row 4 gets 7 to 11.
    const int lastRow = std::max(TruncateTo(to.y) - 1, firstRow);
    const int64_t step = lastRow > firstRow ? ToFixed(delta.x / delta.y) : 0;

    int64_t enter = ToFixed(from.x);
    for (int row = firstRow; row <= lastRow; ++row, enter += step) {
        // The last row runs to the true end, whatever the steps add up to.
        const int64_t leave = row == lastRow ? ToFixed(to.x) : enter + step;
        const auto end = static_cast<int>(std::max(enter, leave) >> kFractionBits);
        for (auto column = static_cast<int>(std::min(enter, leave) >> kFractionBits); column < end; ++column)
            PlotLinePixel(column, row, static_cast<float>(column) * slope + rowDepth, colour);
    }
}

void MRasterizer::RunY(Vec3f from, Vec3f to, uint32_t colour)
{
    const Vec3f delta = to - from;
    const float slope = delta.z / delta.y;
    // The step is kept positive and the direction applied after the shift, so that lines to the
    // left round like lines to the right.
    const int64_t step = ToFixed(std::abs(delta.x / delta.y));
    const int firstColumn = TruncateTo(from.x);
    const int direction = delta.x < 0 ? -1 : 1;

    int64_t travelled = 0;
    float depth = from.z;
    for (int row = TruncateTo(from.y); row < TruncateTo(to.y); ++row, travelled += step, depth += slope)
        PlotLinePixel(firstColumn + direction * static_cast<int>(travelled >> kFractionBits), row, depth,
                      colour);
}

void MRasterizer::PlotLinePixel(int column, int row, float depth, uint32_t colour)
{
    // The neighbours read below must exist, and stepping can round past the cut ends.
    if (column < 1 || column > m_width - 2 || row < 1 || row > m_height - 2)
        return;
    const size_t index = ToIndex(column, row);
    if (m_mode == RasterMode::Transparent)
        return InsertFragment(index, depth, colour);

    // Rounding puts a line now before and now behind the surface that it lies in.
    const auto beatsRow = [&](size_t middle) {
        // Being nearer than the farthest of the nine pixels around is enough, so a line also shows
        // beside a pixel without depth.
        return depth > std::min({m_depths[middle - 1], m_depths[middle], m_depths[middle + 1]});
    };
    if (beatsRow(index) || beatsRow(index - m_width) || beatsRow(index + m_width)) {
        // A line that passed from slightly behind must not push the surface back.
        m_depths[index] = std::max(m_depths[index], depth);
        WithMode([&]<RasterMode Mode> { StoreColour<Mode>(index, colour); });
    }
}

bool MRasterizer::RasterPoint(Vec3f point, IVColor colour, int arm)
{
    const int column = TruncateTo(point.x);
    const int row = TruncateTo(point.y);
    if (!IsFinite(point) || column < 0 || column >= m_width || row < 0 || row >= m_height)
        return false;
    if (m_clipping
        && (m_clipPlane.c0 == kLargestFloat
            || GetClipDepth(static_cast<float>(column), static_cast<float>(row)) < point.z))
        return false;

    colour.SetTransparency(0);
    // A negative arm draws just the centre, and the upper limit keeps the sums below from
    // overflowing.
    arm = std::clamp(arm, 0, std::max(m_width, m_height));
    for (int x = std::max(column - arm, 0); x <= std::min(column + arm, m_width - 1); ++x)
        PlotMarkerPixel(x, row, point.z, ToPixel(colour));
    for (int y = std::max(row - arm, 0); y <= std::min(row + arm, m_height - 1); ++y)
        PlotMarkerPixel(column, y, point.z, ToPixel(colour));
    TakeInDepth(point.z);
    return true;
}

void MRasterizer::PlotMarkerPixel(int column, int row, float depth, uint32_t colour)
{
    const size_t index = ToIndex(column, row);
    if (m_mode == RasterMode::Transparent)
        InsertFragment(index, depth, colour);
    else if (depth > m_depths[index])
        WithMode([&]<RasterMode Mode> { StoreColour<Mode>(index, colour); });
}
