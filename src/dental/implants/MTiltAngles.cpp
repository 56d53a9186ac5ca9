#include "dental/implants/MTiltAngles.h"

namespace {

/// An axis that lies this near to the normal of the cross-section has no direction within it.
constexpr double kLeastInPlaneLength = 1e-6;

/// The horizontal direction within a cross-section, and its normal.
struct SectionAxes {
    Vec3d along;
    Vec3d normal;

    explicit SectionAxes(float turnAngle)
    {
        const double angle = turnAngle * kRadiansPerDegree;
        along = {std::sin(angle), std::cos(angle), 0};
        normal = {-along.y, along.x, 0};
    }
};

float ToDegrees(double angle)
{
    // Adding 0 keeps an upright implant from being listed with "-0".
    return static_cast<float>(angle * kDegreesPerRadian) + 0.0f;
}

} // namespace

MTiltAngles MTiltAngles::Of(Vec3f direction, float turnAngle)
{
    const SectionAxes section(turnAngle);
    const Vec3d axis = Normalized(direction.As<double>());
    const double along = Dot(axis, section.along);
    const double inPlane = std::hypot(along, axis.z);
    return {inPlane < kLeastInPlaneLength ? 0 : ToDegrees(std::atan2(along, std::abs(axis.z))),
            ToDegrees(std::atan2(Dot(axis, section.normal), inPlane))};
}

MTiltAngles::Frame MTiltAngles::GetFrame(float turnAngle, float directionSign) const
{
    const SectionAxes section(turnAngle);
    const Vec3d upright{0, 0, directionSign};
    const double within = buccoLingual * kRadiansPerDegree;
    const double outOf = mesioDistal * kRadiansPerDegree;
    const Vec3d inPlane = std::sin(within) * section.along + std::cos(within) * upright;
    return {std::cos(outOf) * inPlane + std::sin(outOf) * section.normal,
            std::cos(within) * section.along - std::sin(within) * upright,
            std::sin(outOf) * inPlane - std::cos(outOf) * section.normal};
}
