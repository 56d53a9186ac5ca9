#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

/// Half the angle (radians) of the chord that leaves its arc by the tolerance. The radius must be positive;
/// the tolerance counts as at least 1 and at most the radius.
[[nodiscard]] inline double HalfChordAngle(int32_t radius, int32_t tolerance)
{
    return std::acos(1 - static_cast<double>(std::clamp(tolerance, 1, radius)) / radius);
}
