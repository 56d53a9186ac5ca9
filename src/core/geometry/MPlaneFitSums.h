#pragma once

#include "core/geometry/MPlaneCoeffs.h"

#include <array>

/// Running sums for the least-squares solution of a x + b y + c z = 1.
class MPlaneFitSums {
public:
    void Reset() { *this = {}; }
    void Add(Vec3d point)
    {
        ++m_count;
        m_sum += point;
        m_squares += {point.x * point.x, point.y * point.y, point.z * point.z};
        m_xy += point.x * point.y;
        m_xz += point.x * point.z;
        m_yz += point.y * point.z;
    }
    [[nodiscard]] int32_t GetCount() const { return m_count; }

    /// The plane with a unit normal that points away from the origin; all zeros when there is none.
    [[nodiscard]] MPlaneCoeffs Solve() const;

    /// The four determinants of Cramer's rule. The normal is zero for a plane through the origin.
    [[nodiscard]] MPlaneCoeffs SolveUnscaled() const;
    /// The plane x = 0, y = 0 or z = 0, when exactly one of them holds all the points.
    [[nodiscard]] std::optional<MPlaneCoeffs> FindCoordinatePlane() const;

private:
    [[nodiscard]] std::array<Vec3d, 3> GetAdjugate() const;

    int32_t m_count = 0;
    Vec3d m_sum;
    Vec3d m_squares;
    double m_xy = 0;
    double m_xz = 0;
    double m_yz = 0;
};

/// Starts the sums afresh with these points.
[[nodiscard]] MPlaneCoeffs FitPlaneToPoints(MPlaneFitSums& sums, std::span<const Vec3f> points,
                                            std::optional<Vec3f> extraPoint = {});
[[nodiscard]] MPlaneCoeffs AddPointAndFitPlane(MPlaneFitSums& sums, Vec3f point);
