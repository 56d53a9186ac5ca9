#pragma once

#include "core/geometry/Vec.h"

#include <optional>

/// The greatest common divisor of the magnitudes; 0 for two zeros.
[[nodiscard]] int64_t Gcd64(int64_t a, int64_t b);

/// Solves the symmetric system [[s00, s01], [s01, s11]] x = b; nothing when it is singular, or when its
/// determinant is not a normal number.
[[nodiscard]] std::optional<Vec2d> Solve2x2(double s00, double s01, double s11, Vec2d b);
