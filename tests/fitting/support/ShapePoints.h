#pragma once

#include "fitting/CPointList.h"

/// A place for test shapes that is off the origin and tilted against every axis.
struct TiltedFrame {
    Vec3d origin{12, -7, 30};
    Vec3d x{2.0 / 7, 3.0 / 7, 6.0 / 7};
    Vec3d y{3.0 / 7, -6.0 / 7, 2.0 / 7};
    Vec3d z{6.0 / 7, 2.0 / 7, -3.0 / 7};

    [[nodiscard]] Vec3d AtPolar(double radius, double angle, double height) const
    {
        return origin + radius * (std::cos(angle) * x + std::sin(angle) * y) + height * z;
    }
    /// z, leaning by some degrees.
    [[nodiscard]] Vec3d LeaningAxis(double degrees) const
    {
        return std::cos(degrees * kRadiansPerDegree) * z + std::sin(degrees * kRadiansPerDegree) * x;
    }
};

inline constexpr TiltedFrame kTilted;

/// Points that wind round the z axis of kTilted, from height 0 up, at the distance `radiusAt(height)`.
[[nodiscard]] CPointList WindPoints(int count, double height, auto radiusAt)
{
    constexpr double kGoldenAngle = 2.399963229728653;
    CPointList points;
    for (int i = 0; i < count; ++i) {
        const double at = height * i / (count - 1);
        points.Add(kTilted.AtPolar(radiusAt(at), i * kGoldenAngle, at));
    }
    return points;
}

[[nodiscard]] inline CPointList CylinderPoints(int count, double radius, double height)
{
    return WindPoints(count, height, [radius](double) { return radius; });
}
