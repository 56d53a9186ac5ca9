/*
 * Supplies the error, gradient and starting values for fitting a circle in space. Error and
 * gradient both split a point's distance from the rim into its height above the circle's plane and
 * its radial gap to the circle.
 */
#include "fitting/models/CCircle3.h"

#include "core/io/MFileStream.h"
#include "fitting/models/CFixedAxisCylinder.h"
#include "fitting/models/CPlane.h"

double CCircle3::PointDistance(const Vec3d& point) const
{
    // The two parts are at right angles: 3 above the plane and 4 outside the radius make 5.
    return Length(Vec2d{AxialOffset(point), DistanceFromAxis(point) - GetRadius()});
}

bool CCircle3::Serialize(MFileStream& stream, ArchiveMode mode)
{
    return SerializeValues(stream, mode, m_parameters.point, m_parameters.scalar);
}

double CCircle3::MeanSquaredError(const CPointList& points) const
{
    return points.Mean([this](const CPoint3& point) { return std::pow(PointDistance(point), 2); });
}

CFitVector CCircle3::Gradient(const CPointList& points) const
{
    return ConstrainDirection(points.Mean([this](const CPoint3& point) {
        const double reach = DistanceFromAxis(point);
        CFitVector radial = AxisDistanceGradient(point, reach);
        radial.scalar = -1;
        // The slope of height squared plus gap squared; the -1 is the gap's slope by the radius.
        return (AxialOffsetGradient(point) * AxialOffset(point) + radial * (reach - GetRadius())) * 2;
    }));
}

void CCircle3::InitialEstimate(const CPointList& points)
{
    constexpr double kTolerance = 0.0001;
    CPlane plane;
    plane.Fit(points, kTolerance);
    // The plane must be fitted first, as its normal is the axis along which the cylinder finds
    // centre and radius.
    CFixedAxisCylinder cylinder({}, plane.GetNormal());
    cylinder.Fit(points, kTolerance);
    m_parameters = {cylinder.GetPoint(), plane.GetNormal(), cylinder.GetRadius()};
}
