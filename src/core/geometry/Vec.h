/*
 * Supplies the vector and box arithmetic that the geometry code builds on, with conversions from
 * floating point to integers that are defined for every input. The vectors are plain aggregates,
 * passed by value and zero by default, and their operators work component by component in their
 * own type. As() changes that type and is the step to take before a product or difference might
 * overflow. Lengths are worked out in double whatever the type, and a box grows from an empty
 * state by Add().
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

// Plain points and directions. The scene uses float millimetres, the fits double millimetres, and meshes
// and contours 32-bit integers of 0.0001 mm. The products below work in T: widen integers with As() first.

inline constexpr double kUnitsPerMillimetre = 10000.0;
inline constexpr double kPi = 3.14159265358979323846;
// This equals 3.14159265359 / 180 and departs from kPi / 180 at about the fourteenth digit, so
// replacing it would change the last bits of results.
inline constexpr double kRadiansPerDegree = 0.017453292519944444;
inline constexpr double kDegreesPerRadian = 57.29577951307855;
// Also stands for "no result" in costs and distances, so that a plain < lets a real value win.
inline constexpr float kLargestFloat = std::numeric_limits<float>::max();
inline constexpr double kLargestDouble = std::numeric_limits<double>::max();

/// Toward zero, but defined for every input: too large a value saturates and NaN gives 0.
template <class Integer = int>
[[nodiscard]] constexpr Integer TruncateTo(double value)
{
    using Limits = std::numeric_limits<Integer>;
    // Converting a double outside the integer's range is undefined, so the limits are tested
    // first. The >= also covers 64-bit integers, whose largest value rounds up when it becomes a
    // double.
    if (value >= static_cast<double>(Limits::max()))
        return Limits::max();
    if (value > static_cast<double>(Limits::min()))
        return static_cast<Integer>(value);
    // NaN fails both comparisons above and this one too, which is how it ends as 0.
    return value < 0 ? Limits::min() : 0;
}

/// To the nearest integer, halves away from zero; saturates like TruncateTo().
template <class Integer = int>
[[nodiscard]] constexpr Integer RoundTo(double value)
{
    // 2.5 becomes 3.0 and gives 3; -2.5 becomes -3.0 and gives -3; 2.4 becomes 2.9 and gives 2.
    return TruncateTo<Integer>(value < 0 ? value - 0.5 : value + 0.5);
}

template <class T>
struct Vec2 {
    T x{};
    T y{};

    template <class U>
    [[nodiscard]] constexpr Vec2<U> As() const
    {
        // A plain cast: floating point to integer drops the fraction and has no range check. Use
        // RoundTo() or TruncateTo() on each component where the value may not fit.
        return {static_cast<U>(x), static_cast<U>(y)};
    }
    // No range check: an axis other than 0 means y.
    constexpr T& operator[](int axis) { return axis == 0 ? x : y; }
    constexpr T operator[](int axis) const { return axis == 0 ? x : y; }

    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator+(Vec2 other) const { return {x + other.x, y + other.y}; }
    constexpr Vec2 operator-(Vec2 other) const { return {x - other.x, y - other.y}; }
    constexpr Vec2 operator*(T factor) const { return {x * factor, y * factor}; }
    // Integers divide toward zero and must not be divided by 0.
    constexpr Vec2 operator/(T divisor) const { return {x / divisor, y / divisor}; }
    constexpr Vec2& operator+=(Vec2 other) { return *this = *this + other; }
    constexpr Vec2& operator-=(Vec2 other) { return *this = *this - other; }
    constexpr Vec2& operator*=(T factor) { return *this = *this * factor; }
    friend constexpr Vec2 operator*(T factor, Vec2 vector) { return vector * factor; }
    // Exact, without a tolerance; a vector that holds NaN is not even equal to itself.
    constexpr bool operator==(const Vec2&) const = default;

    // The order of the components must stay the same in WriteTo() and ReadFrom(), or stored values
    // come back swapped.
    bool WriteTo(auto& stream) const { return stream.WriteValues(x, y); }
    bool ReadFrom(auto& stream) { return stream.ReadValues(x, y); }
};

template <class T>
struct Vec3 {
    T x{};
    T y{};
    T z{};

    template <class U>
    [[nodiscard]] constexpr Vec3<U> As() const
    {
        return {static_cast<U>(x), static_cast<U>(y), static_cast<U>(z)};
    }
    [[nodiscard]] constexpr Vec2<T> XY() const { return {x, y}; }
    // An axis other than 0 and 1 means z, so a wrong number goes unnoticed.
    constexpr T& operator[](int axis) { return axis == 0 ? x : axis == 1 ? y : z; }
    constexpr T operator[](int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }

    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator+(Vec3 other) const { return {x + other.x, y + other.y, z + other.z}; }
    constexpr Vec3 operator-(Vec3 other) const { return {x - other.x, y - other.y, z - other.z}; }
    constexpr Vec3 operator*(T factor) const { return {x * factor, y * factor, z * factor}; }
    constexpr Vec3 operator/(T divisor) const { return {x / divisor, y / divisor, z / divisor}; }
    constexpr Vec3& operator+=(Vec3 other) { return *this = *this + other; }
    constexpr Vec3& operator-=(Vec3 other) { return *this = *this - other; }
    constexpr Vec3& operator*=(T factor) { return *this = *this * factor; }
    friend constexpr Vec3 operator*(T factor, Vec3 vector) { return vector * factor; }
    constexpr bool operator==(const Vec3&) const = default;

    bool WriteTo(auto& stream) const { return stream.WriteValues(x, y, z); }
    bool ReadFrom(auto& stream) { return stream.ReadValues(x, y, z); }
};

using Vec2i = Vec2<int32_t>;
using Vec2f = Vec2<float>;
using Vec2d = Vec2<double>;
using Vec3i = Vec3<int32_t>;
using Vec3f = Vec3<float>;
using Vec3d = Vec3<double>;

template <class T>
[[nodiscard]] constexpr T Dot(Vec2<T> a, Vec2<T> b)
{
    return a.x * b.x + a.y * b.y;
}

template <class T>
[[nodiscard]] constexpr T Dot(Vec3<T> a, Vec3<T> b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

/// Positive when b lies counter-clockwise of a.
template <class T>
[[nodiscard]] constexpr T Cross(Vec2<T> a, Vec2<T> b)
{
    // (1, 0) and (0, 1) give 1; swapping them gives -1.
    return a.x * b.y - a.y * b.x;
}

template <class T>
[[nodiscard]] constexpr Vec3<T> Cross(Vec3<T> a, Vec3<T> b)
{
    // Right-handed: x cross y is z, and swapping the arguments flips the sign. Parallel vectors
    // give zero.
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

template <template <class> class Vec, class T>
[[nodiscard]] T Length(Vec<T> vector)
{
    static_assert(std::is_floating_point_v<T>);
    // In double the squares of floats cannot overflow: 1e30 squared is beyond the float range but
    // not beyond this one.
    const Vec<double> wide = vector.template As<double>();
    return static_cast<T>(std::sqrt(Dot(wide, wide)));
}

/// The zero vector stays as it is.
template <template <class> class Vec, class T>
[[nodiscard]] Vec<T> Normalized(Vec<T> vector)
{
    const T length = Length(vector);
    // A NaN length fails the test as well, and the vector is returned as it came.
    return length > 0 ? vector / length : vector;
}

template <class T>
[[nodiscard]] bool IsFinite(Vec3<T> vector)
{
    return std::isfinite(vector.x) && std::isfinite(vector.y) && std::isfinite(vector.z);
}

/// An axis-parallel box with both bounds included. It is empty until a point is added.
template <class T>
struct Box3 {
    static constexpr T kHighest = std::numeric_limits<T>::max();

    // The bounds start crossed over, so the first Add() replaces both without a special case.
    Vec3<T> min{kHighest, kHighest, kHighest};
    Vec3<T> max{-kHighest, -kHighest, -kHighest};

    // A box around a single point has equal bounds and is not empty.
    [[nodiscard]] constexpr bool IsEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    // Call this and GetCentre() on a box that is not empty; between the starting bounds the
    // difference overflows.
    [[nodiscard]] constexpr Vec3<T> GetSize() const { return max - min; }
    // Half the size is added to min because min + max could overflow: 2000000000 and 2100000000
    // give 2050000000 in 32 bits.
    [[nodiscard]] constexpr Vec3<T> GetCentre() const { return min + (max - min) / T{2}; }
    /// Bits 0, 1 and 2 of the index choose the upper x, y and z.
    [[nodiscard]] constexpr Vec3<T> GetCorner(int index) const
    {
        // Index 5 is 4 + 1 and gives max.x, min.y, max.z.
        return {index & 1 ? max.x : min.x, index & 2 ? max.y : min.y, index & 4 ? max.z : min.z};
    }

    constexpr void Add(Vec3<T> point) { Add(Box3{point, point}); }
    constexpr void Add(const Box3& other)
    {
        // The box's own bound comes first, so a NaN in the other box loses the comparison and
        // changes nothing. Adding a box still in its starting state changes nothing either.
        min = {std::min(min.x, other.min.x), std::min(min.y, other.min.y), std::min(min.z, other.min.z)};
        max = {std::max(max.x, other.max.x), std::max(max.y, other.max.y), std::max(max.z, other.max.z)};
    }
    constexpr bool operator==(const Box3&) const = default;
};

using Box3i = Box3<int32_t>;
using Box3f = Box3<float>;
using Box3d = Box3<double>;
