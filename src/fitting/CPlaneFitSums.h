#pragma once

#include "core/geometry/MPlaneFitSums.h"

/// A closed-form plane fit over mesh points (0.0001 mm) that remembers its last plane.
class CPlaneFitSums {
public:
    /// Forgets the points and the plane.
    void Clear() { *this = {}; }
    /// Forgets the points only.
    void Reset() { m_sums.Reset(); }
    void AddPoint(Vec3i point) { m_sums.Add(point.As<double>()); }
    [[nodiscard]] int32_t GetCount() const { return m_sums.GetCount(); }

    /// The unit normal points away from the origin. It is zero, and the result false, for points on one line
    /// and for a plane through the origin other than x = 0, y = 0 and z = 0.
    bool Solve();
    [[nodiscard]] const MPlaneCoeffs& GetPlane() const { return m_plane; }

private:
    MPlaneCoeffs m_plane;
    MPlaneFitSums m_sums;
};

[[nodiscard]] inline double PlaneSignedDistance(const CPlaneFitSums& fit, Vec3i point)
{
    return fit.GetPlane().SignedDistance(point.As<double>());
}
