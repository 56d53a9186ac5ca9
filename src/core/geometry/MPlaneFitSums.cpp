/*
 * Solves the least-squares plane from sums of products, by Cramer's rule. Solve() first sorts out
 * points that lie in a coordinate plane, then tries the general equation, and falls back on the
 * adjugate for other planes through the origin. The sums outlive a fit, so AddPointAndFitPlane()
 * can extend it without visiting the earlier points again.
 */
#include "core/geometry/MPlaneFitSums.h"

std::array<Vec3d, 3> MPlaneFitSums::GetAdjugate() const
{
    const Vec3d rowX{m_squares.x, m_xy, m_xz};
    const Vec3d rowY{m_xy, m_squares.y, m_yz};
    const Vec3d rowZ{m_xz, m_yz, m_squares.z};
    return {Cross(rowY, rowZ), Cross(rowZ, rowX), Cross(rowX, rowY)};
}

MPlaneCoeffs MPlaneFitSums::SolveUnscaled() const
{
    const std::array<Vec3d, 3> adjugate = GetAdjugate();
    // The last value is the determinant, expanded along the first row. Leaving the division by it
    // undone keeps the result finite when it is 0.
    return {Dot(adjugate[0], m_sum), Dot(adjugate[1], m_sum), Dot(adjugate[2], m_sum),
            Dot(adjugate[0], Vec3d{m_squares.x, m_xy, m_xz})};
}

std::optional<MPlaneCoeffs> MPlaneFitSums::FindCoordinatePlane() const
{
    const MPlaneCoeffs plane{m_squares.x == 0 ? 1.0 : 0.0, m_squares.y == 0 ? 1.0 : 0.0,
                             m_squares.z == 0 ? 1.0 : 0.0, 0};
    // Points along the x axis have zero squares in y and z, a sum of 2, and so no single plane. No
    // points at all give 3.
    if (plane.a + plane.b + plane.c != 1)
        return std::nullopt;
    return plane;
}

MPlaneCoeffs MPlaneFitSums::Solve() const
{
    if (m_squares.x == 0 || m_squares.y == 0 || m_squares.z == 0)
        return FindCoordinatePlane().value_or(MPlaneCoeffs{});

    MPlaneCoeffs plane = SolveUnscaled();
    if (plane.GetNormal() == Vec3d{}) {
        // The equation cannot describe a plane through the origin, but the adjugate's rows are then its
        // normal.
        const Vec3d normal = std::ranges::max(GetAdjugate(), {}, [](Vec3d row) { return Dot(row, row); });
        plane = {normal.x, normal.y, normal.z, 0};
    }
    plane.Normalize();
    return plane;
}

MPlaneCoeffs FitPlaneToPoints(MPlaneFitSums& sums, std::span<const Vec3f> points,
                              std::optional<Vec3f> extraPoint)
{
    sums.Reset();
    for (const Vec3f& point : points)
        sums.Add(point.As<double>());
    return extraPoint ? AddPointAndFitPlane(sums, *extraPoint) : sums.Solve();
}

MPlaneCoeffs AddPointAndFitPlane(MPlaneFitSums& sums, Vec3f point)
{
    sums.Add(point.As<double>());
    return sums.Solve();
}
