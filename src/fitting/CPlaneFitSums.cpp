/*
 * Solves the plane from the collected sums and tries a coordinate plane when the first solution
 * has no normal.
 */
#include "fitting/CPlaneFitSums.h"

bool CPlaneFitSums::Solve()
{
    m_plane = m_sums.SolveUnscaled();
    if (m_plane.GetNormal() == Vec3d{})
        m_plane = m_sums.FindCoordinatePlane().value_or(m_plane);
    m_plane.Normalize();
    return m_plane.GetNormal() != Vec3d{};
}
