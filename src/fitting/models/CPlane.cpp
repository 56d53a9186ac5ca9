/*
 * Supplies the error, gradient and starting values for fitting a plane by the mean squared
 * distance of the points from it.
 */
#include "fitting/models/CPlane.h"

#include "core/io/MFileStream.h"

bool CPlane::Serialize(MFileStream& stream, ArchiveMode mode)
{
    return SerializeValues(stream, mode, m_parameters.point, m_parameters.axis);
}

double CPlane::MeanSquaredError(const CPointList& points) const
{
    return points.Mean([this](const CPoint3& point) { return std::pow(Distance(point), 2); });
}

CFitVector CPlane::Gradient(const CPointList& points) const
{
    // Uses the signed offset, which tells the side of the plane; its square equals that of
    // Distance().
    return ConstrainDirection(points.Mean(
        [this](const CPoint3& point) { return AxialOffsetGradient(point) * (2 * AxialOffset(point)); }));
}

void CPlane::InitialEstimate(const CPointList& points)
{
    // A fan of triangles about the first point, each turned to agree with those before it.
    const auto fanNormal = [&](int i) {
        // The length is twice the triangle's area, so large triangles count for more.
        return CPoint3::Cross(points[i - 1] - points[0], points[i] - points[0]);
    };
    // Needs at least three points.
    CPoint3 normal = fanNormal(2);
    for (int i = 3; i < points.GetCount(); ++i) {
        const Vec3d next = fanNormal(i);
        normal += Dot(next, normal) > 0 ? next : -next;
    }
    // Points on one line span no area, and dividing by a vanishing length would give no usable
    // direction.
    if (normal.Length() > kShortestAxis)
        normal.Normalize();
    else
        normal = {};
    m_parameters = {points.GetCentroid(), normal};
}

CFitVector CPlane::ConstrainDirection(CFitVector direction) const
{
    // Only movement along the normal shifts the plane.
    direction.point = AlongAxis(direction.point);
    return CFitModel::ConstrainDirection(direction);
}
