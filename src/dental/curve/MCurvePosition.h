#pragma once

#include <compare>

/// A place on a panoramic curve. Segment i runs from point i - 1 to point i, so the first is number 1.
struct MCurvePosition {
    int segment = 0;
    /// From 0 at the start of the segment to 1 at its end, both included.
    float fraction = 0;

    auto operator<=>(const MCurvePosition&) const = default;
};
