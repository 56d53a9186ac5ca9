/*
 * Supplies the error, gradient and starting values for fitting an endless line by the mean squared
 * distance of the points from it.
 */
#include "fitting/models/CLine3.h"

#include "core/io/MFileStream.h"

bool CLine3::Serialize(MFileStream& stream, ArchiveMode mode)
{
    return SerializeValues(stream, mode, m_parameters.point, m_parameters.axis);
}

double CLine3::MeanSquaredError(const CPointList& points) const
{
    return points.Mean([this](const CPoint3& point) { return std::pow(DistanceFromAxis(point), 2); });
}

CFitVector CLine3::Gradient(const CPointList& points) const
{
    return ConstrainDirection(points.Mean([this](const CPoint3& point) {
        const double distance = DistanceFromAxis(point);
        return AxisDistanceGradient(point, distance) * (2 * distance);
    }));
}

void CLine3::InitialEstimate(const CPointList& points)
{
    // Needs at least two points.
    CPoint3 direction = points[1] - points[0];
    for (int i = 2; i < points.GetCount() - 1; ++i) {
        const Vec3d chord = points[i] - points[0];
        // Chords that point backwards are turned round so they do not cancel the sum: (-3, 0, 0)
        // joins (2, 0, 0) as (3, 0, 0).
        direction += Dot(chord, direction) > 0 ? chord : -chord;
    }
    direction.Normalize();
    m_parameters = {points.GetCentroid(), direction};
}

CFitVector CLine3::ConstrainDirection(CFitVector direction) const
{
    // Moving the point along the line changes nothing, so only sideways steps remain.
    direction.point -= AlongAxis(direction.point);
    return CFitModel::ConstrainDirection(direction);
}
