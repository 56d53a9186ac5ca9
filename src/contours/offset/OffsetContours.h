#pragma once

#include "contours/model/MContourSet.h"

/// Grows what the contours enclose by a distance in units of 0.0001 mm, or shrinks it by a negative one. All
/// contours count as closed, and their nesting tells which are holes. Nothing in the result overlaps or
/// crosses itself, even for a distance of 0. Its outer contours run clockwise and its holes
/// counter-clockwise.
[[nodiscard]] MContourSet OffsetContours(const MContourSet& source, int32_t distance);
