#include "core/geometry/Algebra.h"

#include <cmath>
#include <numeric>

namespace {

uint64_t Magnitude(int64_t value)
{
    const auto bits = static_cast<uint64_t>(value);
    return value < 0 ? 0 - bits : bits;
}

} // namespace

int64_t Gcd64(int64_t a, int64_t b)
{
    return static_cast<int64_t>(std::gcd(Magnitude(a), Magnitude(b)));
}

std::optional<Vec2d> Solve2x2(double s00, double s01, double s11, Vec2d b)
{
    // Dividing by what is not a normal number gives no usable answer either.
    const double determinant = s00 * s11 - s01 * s01;
    if (!std::isnormal(determinant))
        return std::nullopt;
    return Vec2d{s11 * b.x - s01 * b.y, s00 * b.y - s01 * b.x} / determinant;
}
