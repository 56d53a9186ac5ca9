#pragma once

#include "core/geometry/Vec.h"

#include <span>

// How alike two closed polylines are. Points are in 0.0001 mm, without a repeated closing point; costs are
// mean squared distances in square millimetres, and the largest float when a sequence is empty.

/// Resamples both to the length of the shorter, starts q at `shift` (which wraps), and compares every
/// `step`-th pair.
[[nodiscard]] float SequenceMatchCost(std::span<const Vec2i> p, std::span<const Vec2i> q, int shift,
                                      int step);

struct MSequenceMatch {
    /// A negative shift counts from the end of q.
    int shift = 0;
    float cost = kLargestFloat;
};

/// The best shift of q. Long sequences are searched coarsely first, so theirs may be a local minimum.
[[nodiscard]] MSequenceMatch MatchPointSequences(std::span<const Vec2i> p, std::span<const Vec2i> q);
