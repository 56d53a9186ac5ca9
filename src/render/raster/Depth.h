#pragma once

#include "core/geometry/Vec.h"

/// The depth of a pixel on which nothing was drawn. Larger depths are nearer.
inline constexpr float kNoDepth = -kLargestFloat;
/// The depth that is reported for a pixel outside the buffer.
inline constexpr float kOutsideDepth = kLargestFloat;
