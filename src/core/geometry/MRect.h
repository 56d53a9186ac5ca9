/*
 * Integer sizes and half-open pixel rectangles, whose methods return new values and leave the
 * rectangle as it was. Edges are not put in order on construction, so a rectangle may have a
 * negative width or height until Ordered() is called; IsEmpty() counts such a one as empty.
 */
#pragma once

#include "core/geometry/Vec.h"

/// A position in device or logical pixels.
using MPoint = Vec2i;

struct MSize {
    int width = 0;
    int height = 0;

    bool operator==(const MSize&) const = default;
};

/// A pixel rectangle; `right` and `bottom` lie just outside it.
struct MRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    [[nodiscard]] constexpr int GetWidth() const { return right - left; }
    [[nodiscard]] constexpr int GetHeight() const { return bottom - top; }
    [[nodiscard]] constexpr MSize GetSize() const { return {GetWidth(), GetHeight()}; }
    [[nodiscard]] constexpr MPoint GetTopLeft() const { return {left, top}; }
    // Division rounds towards 0: edges 0 and 5 give 2, but -3 and 0 give -1.
    [[nodiscard]] constexpr MPoint GetCentre() const { return {(left + right) / 2, (top + bottom) / 2}; }
    [[nodiscard]] constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
    [[nodiscard]] constexpr bool Contains(MPoint point) const
    {
        return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
    }

    [[nodiscard]] constexpr MRect Moved(MPoint by) const
    {
        return {left + by.x, top + by.y, right + by.x, bottom + by.y};
    }
    // Each side moves, so a width of 10 inflated by 2 becomes 14. Negative amounts shrink and may
    // cross the edges.
    [[nodiscard]] constexpr MRect Inflated(int dx, int dy) const
    {
        return {left - dx, top - dy, right + dx, bottom + dy};
    }
    /// With left <= right and top <= bottom.
    [[nodiscard]] constexpr MRect Ordered() const
    {
        return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    }
    // Rectangles that do not overlap give crossed edges: 0 to 4 with 6 to 9 gives left 6 and right
    // 4, so test IsEmpty() before using the size.
    [[nodiscard]] constexpr MRect Intersected(const MRect& other) const
    {
        return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                std::min(bottom, other.bottom)};
    }
    bool operator==(const MRect&) const = default;
};
