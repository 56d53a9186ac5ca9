#include "core/geometry/Angles.h"

Vec2f AngleToDirection2D(float angle)
{
    const double radians = angle * kRadiansPerDegree;
    return Vec2d{-std::sin(radians), -std::cos(radians)}.As<float>();
}

float VectorAngleToY(Vec3f vector)
{
    const double length = Length(vector.As<double>());
    if (length == 0)
        return 0;
    const double angle = std::acos(std::clamp(-vector.y / length, -1.0, 1.0)) * kDegreesPerRadian;
    // Subtracting from 0 keeps a heading of zero from being shown as "-0".
    return static_cast<float>(vector.x < 0 ? angle : 0 - angle);
}
