#pragma once

#include "contours/model/MExtents.h"

// The moves that contours and hatches share. Each gives a function from point to point that saturates
// rather than overflows.

/// The way from one point to another, in doubles, where the difference of far points cannot overflow.
[[nodiscard]] inline Vec2d Step(Vec2i from, Vec2i to)
{
    return to.As<double>() - from.As<double>();
}

[[nodiscard]] inline Vec2i TruncatedPoint(Vec2d point)
{
    return {TruncateTo(point.x), TruncateTo(point.y)};
}

[[nodiscard]] inline auto Translation(Vec2i offset)
{
    return [=](Vec2i point) { return TruncatedPoint(point.As<double>() + offset.As<double>()); };
}

[[nodiscard]] inline auto Scaling(Vec2i centre, double factorX, double factorY)
{
    return [=](Vec2i point) {
        return TruncatedPoint(
            {(1 - factorX) * centre.x + factorX * point.x, (1 - factorY) * centre.y + factorY * point.y});
    };
}

/// Its results are not yet whole units: contours round them and hatches truncate them.
[[nodiscard]] inline auto Rotation(Vec2i centre, float degrees)
{
    const double cosine = static_cast<float>(std::cos(degrees * kRadiansPerDegree));
    const double sine = static_cast<float>(std::sin(degrees * kRadiansPerDegree));
    return [=](Vec2i point) {
        const Vec2d arm = point.As<double>() - centre.As<double>();
        return Vec2d{centre.x + cosine * arm.x - sine * arm.y, centre.y + cosine * arm.y + sine * arm.x};
    };
}

/// Maps the points and widens the extents by the results.
void MapAndMeasure(std::span<Vec2i> points, const auto& map, MExtents& extents)
{
    for (Vec2i& point : points)
        point = map(point);
    extents.AddPoints(points);
}
