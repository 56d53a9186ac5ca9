#pragma once

#include <cmath>
#include <cstddef>

/// Whether a weight or a knot difference is too small to divide by.
[[nodiscard]] inline bool Vanishes(double divisor)
{
    return std::abs(divisor) <= 1e-11;
}

/// A point in homogeneous form: x, y and z are already multiplied by w.
struct WeightedPoint {
    static constexpr size_t kSize = 4;

    double x;
    double y;
    double z;
    double w;

    [[nodiscard]] static WeightedPoint Load(const double* points, size_t index)
    {
        const double* values = points + kSize * index;
        return {values[0], values[1], values[2], values[3]};
    }

    WeightedPoint operator+(const WeightedPoint& other) const
    {
        return {x + other.x, y + other.y, z + other.z, w + other.w};
    }
    WeightedPoint operator-(const WeightedPoint& other) const
    {
        return {x - other.x, y - other.y, z - other.z, w - other.w};
    }
    WeightedPoint operator*(double factor) const { return {x * factor, y * factor, z * factor, w * factor}; }
    WeightedPoint operator/(double divisor) const
    {
        return {x / divisor, y / divisor, z / divisor, w / divisor};
    }
};
