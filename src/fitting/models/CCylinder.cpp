/*
 * Supplies the error, gradient and starting values for fitting a cylinder by the mean squared gap
 * between points and surface. The start comes from a derived model that fits point and radius
 * about the axis already held.
 */
#include "fitting/models/CCylinder.h"

#include "core/io/MFileStream.h"
#include "fitting/models/CFixedAxisCylinder.h"

bool CCylinder::Serialize(MFileStream& stream, ArchiveMode mode)
{
    return SerializeValues(stream, mode, m_parameters.point, m_parameters.scalar);
}

double CCylinder::MeanSquaredError(const CPointList& points) const
{
    const double mean = points.Mean([this](const CPoint3& point) { return std::pow(Distance(point), 2); });
    // Keeps the error finite, since differences of infinities would not be numbers.
    return std::isinf(mean) ? kLargestDouble : mean;
}

CFitVector CCylinder::Gradient(const CPointList& points) const
{
    return ConstrainDirection(points.Mean([this](const CPoint3& point) {
        const double reach = DistanceFromAxis(point);
        CFitVector slope = AxisDistanceGradient(point, reach);
        slope.scalar = -1;
        // The slope of the squared gap; a radius that is too small gives outside points a negative
        // radius slope.
        return slope * (2 * (reach - GetRadius()));
    }));
}

void CCylinder::InitialEstimate(const CPointList& points)
{
    constexpr double kTolerance = 0.001;
    CFixedAxisCylinder estimate({}, GetAxis());
    estimate.Fit(points, kTolerance);
    m_parameters.point = estimate.GetPoint();
    m_parameters.scalar = estimate.GetRadius();
}

double CCylinder::Norm(const CFitVector& vector) const
{
    // A third of the largest float.
    constexpr double kLongestTerm = 1.1342744887950962e38;
    // Three terms within this bound add up to no more than the largest float.
    if (std::max({vector.point.Length(), vector.axis.Length(), std::abs(vector.scalar)}) > kLongestTerm)
        return kLargestDouble;
    return CFitModel::Norm(vector);
}

CFitVector CCylinder::ConstrainDirection(CFitVector direction) const
{
    // Sliding the point along the axis leaves the cylinder unchanged, so that part of a step is
    // dropped.
    direction.point -= AlongAxis(direction.point);
    return CFitModel::ConstrainDirection(direction);
}
