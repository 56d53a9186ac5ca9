/*
 * Computes a contour's signed area, which also decides its direction, and its length.
 */
#include "contours/model/MContourLoop.h"

double TrapezoidSum(std::span<const Vec2i> points)
{
    if (points.empty())
        return 0;
    // Exact, so that a contour without area never gets its sign from rounding.
    __int128 twice = 0;
    Vec2<int64_t> previous = points.back().As<int64_t>();
    for (const Vec2i point : points) {
        // Clockwise (0,0), (0,10), (10,10), (10,0) gives 10 * 20 = 200 for the top edge and 0 for
        // the others, so the area is 100.
        twice += static_cast<__int128>(point.x - previous.x) * (point.y + previous.y);
        previous = point.As<int64_t>();
    }
    return static_cast<double>(twice) / 2;
}

bool LoopIsClockwise(const MContourLoop& loop)
{
    return TrapezoidSum(loop.points) >= 0;
}

int64_t LoopLength(const MContourLoop& loop)
{
    if (loop.points.empty())
        return 0;
    double length = 0;
    // Starting at its own first point gives an open contour a first step of 0; others start with
    // the closing edge.
    Vec2i previous = loop.closure == Closure::Open ? loop.points.front() : loop.points.back();
    for (const Vec2i point : loop.points) {
        length += Length(point.As<double>() - previous.As<double>());
        previous = point;
    }
    return TruncateTo<int64_t>(length);
}
