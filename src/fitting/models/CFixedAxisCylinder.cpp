/*
 * Fits point and radius of a cylinder while its axis keeps its direction, by clearing the axis
 * part of each direction it constrains.
 */
#include "fitting/models/CFixedAxisCylinder.h"

double CFixedAxisCylinder::Fit(const CPointList& points, double tolerance, FitStart start)
{
    return LeastSquaresFit(points, tolerance, start);
}

CFitVector CFixedAxisCylinder::Gradient(const CPointList& points) const
{
    // The base gradient already calls this class's ConstrainDirection(), so its axis part is zero.
    return -CCylinder::Gradient(points);
}

void CFixedAxisCylinder::InitialEstimate(const CPointList& points)
{
    // Set before the radius, which is the mean distance from the axis through this point.
    m_parameters.point = points.GetCentroid();
    m_parameters.scalar = points.Mean([this](const CPoint3& point) { return DistanceFromAxis(point); });
    m_parameters.axis.Normalize();
}

CFitVector CFixedAxisCylinder::ConstrainDirection(CFitVector direction) const
{
    direction.axis = {};
    return CCylinder::ConstrainDirection(direction);
}
