/*
 * Holds a rectangle by two corners, which start inside out so that Add() needs no special case for
 * the first box.
 */
#pragma once

#include "core/geometry/Vec.h"

/// An axis-parallel rectangle in view units. It is empty by default.
struct Box2f {
    Vec2f min{kLargestFloat, kLargestFloat};
    Vec2f max{-kLargestFloat, -kLargestFloat};

    // Tests x alone, so an empty box has to be inverted there; a single point is not empty.
    [[nodiscard]] constexpr bool IsEmpty() const { return min.x > max.x; }
    [[nodiscard]] constexpr Vec2f GetSize() const { return max - min; }
    [[nodiscard]] constexpr Vec2f GetCentre() const { return (min + max) * 0.5f; }
    [[nodiscard]] constexpr Box2f Inflated(Vec2f by) const { return {min - by, max + by}; }

    constexpr void Add(const Box2f& other)
    {
        min = {std::min(min.x, other.min.x), std::min(min.y, other.min.y)};
        max = {std::max(max.x, other.max.x), std::max(max.y, other.max.y)};
    }
    constexpr bool operator==(const Box2f&) const = default;
};
