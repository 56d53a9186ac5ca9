#pragma once

#include "core/geometry/Vec.h"

#include <span>

/// A box in the plane of a layer, in units of 0.0001 mm, with both bounds included. Layer files store the
/// empty box as it stands here.
struct MExtents {
    Vec2i min{INT32_MAX, INT32_MAX};
    Vec2i max{INT32_MIN, INT32_MIN};

    [[nodiscard]] constexpr bool IsEmpty() const { return min.x > max.x || min.y > max.y; }

    constexpr void Add(const MExtents& other)
    {
        min = {std::min(min.x, other.min.x), std::min(min.y, other.min.y)};
        max = {std::max(max.x, other.max.x), std::max(max.y, other.max.y)};
    }
    constexpr void AddPoints(std::span<const Vec2i> points)
    {
        for (const Vec2i point : points)
            Add({point, point});
    }
    constexpr bool operator==(const MExtents&) const = default;
};
