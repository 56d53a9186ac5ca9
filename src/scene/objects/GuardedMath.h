#pragma once

#include "core/geometry/Vec.h"

// Products and lengths that neither vanish nor overflow: for tiny vectors they give the precision of the
// type, which can be divided by, and for huge ones its largest value.

/// The square roots of the precisions. Vectors with only smaller components are tiny.
inline constexpr float kTinyFloat = 3.4526698e-4f;
inline constexpr double kTinyDouble = 1.490116119385e-8;
/// A vector with a larger component is huge.
inline constexpr float kHugeFloat = 6.1489143e18f;
inline constexpr double kHugeDouble = 4.46926930998e153;

template <class T>
[[nodiscard]] T LargestMagnitude(Vec3<T> a, Vec3<T> b = {})
{
    return std::max(
        {std::abs(a.x), std::abs(a.y), std::abs(a.z), std::abs(b.x), std::abs(b.y), std::abs(b.z)});
}

[[nodiscard]] float DotProduct3F(Vec3f a, Vec3f b);
[[nodiscard]] double DotProduct3D(Vec3d a, Vec3d b);
[[nodiscard]] double Length3D(Vec3d vector);

[[nodiscard]] inline Vec3d Subtract3D(Vec3d a, Vec3d b)
{
    return a - b;
}

[[nodiscard]] inline float DistanceSquared3D(Vec3f a, Vec3f b)
{
    return Dot(a - b, a - b);
}
