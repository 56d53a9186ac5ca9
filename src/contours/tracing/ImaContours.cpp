/*
 * Turns a 16-bit image into contour loops at a grey level. The search clears the rim, scans for a
 * pixel above the level with one at or below it in the next row, and has one walker follow each
 * border found. The walker's record of passed edges keeps a loop from being traced again.
 */
#include "contours/tracing/ImaContours.h"

#include "contours/model/PointMaps.h"
#include "contours/tracing/ImaImages.h"
#include "contours/tracing/MIsoLineWalker.h"
#include "core/feedback/Messages.h"

namespace {

/// Keeps the level off the pixel values.
constexpr double kLevelOffset = 0.1;

MContourLoop ImaTraceContour(MIsoLineWalker& walker, MCellEdge start, float pixelSize)
{
    MContourLoop loop{.closure = Closure::Closed};
    const WalkEnd end = walker.Walk(start, [&](MCellEdge edge) {
        const Vec2i from = edge.GetFirstPixel();
        const Vec2i to = edge.GetSecondPixel();
        // Linear interpolation: at level 100.1 between pixels of 50 and 150 the share is 50.1 /
        // 100 = 0.501. The offset level equals no whole pixel value, so a crossed edge has two
        // different values and the divisor is not zero.
        const double share =
            (walker.GetLevel() - walker.GetValue(from)) / (walker.GetValue(to) - walker.GetValue(from));
        const Vec2d crossing = from.As<double>() + (to - from).As<double>() * share;
        loop.points.push_back(TruncatedPoint(crossing * pixelSize * kUnitsPerMillimetre));
    });
    if (end == WalkEnd::DeadEnd)
        Warnf("IMA-Error 1 in contour finding");
    if (end == WalkEnd::TooLong)
        Warnf("IMA-Error 2 in contour finding");
    return loop;
}

} // namespace

int ImaFindContours(MSliceLayer& layer, MImageBuffer16& image, int level, float pixelSize)
{
    ImaSetBorder(image, 0);
    layer.z = image.GetHeight();
    layer.contours = {};
    MIsoLineWalker walker(image, level + kLevelOffset);
    for (int y = 0; y + 1 < image.GetRows(); ++y) {
        const std::span<const uint16_t> row = image.GetRow(y);
        const std::span<const uint16_t> below = image.GetRow(y + 1);
        for (int x = 0; x + 1 < std::ssize(row); ++x) {
            // Testing one direction is enough, since a closed line crosses the pixel columns both
            // ways.
            if (row[x] > level && below[x] <= level && !walker.HasPassed({{x, y}, kLeftSide}))
                layer.contours.Append(ImaTraceContour(walker, {{x, y}, kLeftSide}, pixelSize));
        }
    }
    layer.UpdateExtents();
    return layer.contours.GetCount();
}
