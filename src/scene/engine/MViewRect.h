#pragma once

#include "core/geometry/MRect.h"

/// A pixel rectangle that, unlike an MRect, includes its right column and its bottom row.
struct MViewRect {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;

    [[nodiscard]] static constexpr MViewRect OfSize(int width, int height)
    {
        return {0, 0, width - 1, height - 1};
    }

    [[nodiscard]] constexpr int GetWidth() const { return right - left + 1; }
    [[nodiscard]] constexpr int GetHeight() const { return bottom - top + 1; }
    [[nodiscard]] constexpr bool IsEmpty() const { return right < left || bottom < top; }
    [[nodiscard]] constexpr MRect ToRect() const { return {left, top, right + 1, bottom + 1}; }
    bool operator==(const MViewRect&) const = default;
};
