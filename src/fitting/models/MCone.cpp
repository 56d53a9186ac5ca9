/*
 * Measures points against a double cone in a flat profile: distance from the axis against unsigned
 * distance along it to the apex. This folds both halves onto one line through the origin, so the
 * cross product with that line's unit direction is a signed distance from the surface. The error
 * averages its square, the gradient differentiates that average, and the initial estimate replaces
 * all parameters by way of a cylinder fit.
 */
#include "fitting/models/MCone.h"

#include "core/io/MFileStream.h"
#include "fitting/models/CCylinder.h"

double MCone::Distance(const Vec3d& point) const
{
    return std::abs(Cross(ToProfile(point), GetGenerator()));
}

bool MCone::Serialize(MFileStream& stream, ArchiveMode mode)
{
    return SerializeValues(stream, mode, m_parameters.point, m_parameters.axis, m_parameters.scalar);
}

double MCone::MeanSquaredError(const CPointList& points) const
{
    const Vec2d generator = GetGenerator();
    return points.Mean([&](const CPoint3& point) { return std::pow(Cross(ToProfile(point), generator), 2); });
}

CFitVector MCone::Gradient(const CPointList& points) const
{
    const Vec2d generator = GetGenerator();
    return ConstrainDirection(points.Mean([&](const CPoint3& point) {
        const Vec2d profile = ToProfile(point);
        // The profile holds the offset without its sign, so the derivative has to bring the sign
        // back; an offset of 0 counts as positive.
        const double side = AxialOffset(point) < 0 ? -1 : 1;
        CFitVector slope = AxisDistanceGradient(point, profile.x) * generator.y
                           - AxialOffsetGradient(point) * (side * generator.x);
        slope.scalar = -Dot(profile, generator);
        return slope * (2 * Cross(profile, generator));
    }));
}

void MCone::InitialEstimate(const CPointList& points)
{
    constexpr double kTolerance = 0.001;
    CCylinder cylinder({}, GetAxis());
    cylinder.Fit(points, kTolerance);
    // The heights below are measured from this point along this axis, so both must be set first.
    m_parameters = {cylinder.GetPoint(), cylinder.GetAxis()};

    // The surface line through the two end points meets the axis at the apex. When it runs parallel, the
    // apex is not finite and the fit does not start.
    const auto height = [this](const CPoint3& point) { return -AxialOffset(point); };
    const CPoint3& lowest = *std::ranges::min_element(points, {}, height);
    const CPoint3& highest = *std::ranges::max_element(points, {}, height);
    const double widening =
        (DistanceFromAxis(highest) - DistanceFromAxis(lowest)) / (height(highest) - height(lowest));
    // Radius 3 at height 2 and radius 5 at height 6 widen by 0.5, which puts the apex at height 2
    // - 3 / 0.5 = -4.
    m_parameters.point += GetAxis() * (height(lowest) - DistanceFromAxis(lowest) / widening);
    m_parameters.scalar = std::atan(std::abs(widening));
}
