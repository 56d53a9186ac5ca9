#pragma once

#include "core/geometry/Vec.h"

#include <optional>
#include <span>

/// The plane a x + b y + c z = d. After a fit, (a, b, c) has unit length; all zeros mean "no plane".
struct MPlaneCoeffs {
    double a = 0;
    double b = 0;
    double c = 0;
    double d = 0;

    [[nodiscard]] Vec3d GetNormal() const { return {a, b, c}; }
    /// Positive on the side that the normal points to.
    [[nodiscard]] double SignedDistance(Vec3d point) const { return Dot(GetNormal(), point) - d; }

    /// Scales the equation to a unit normal; a zero normal is left alone.
    void Normalize();

    /// Turns a point into the frame whose z axis is the unit normal, and back. A normal along either
    /// direction of z leaves the point as it is.
    [[nodiscard]] Vec3d ToNormalFrame(Vec3d point) const;
    [[nodiscard]] Vec3d FromNormalFrame(Vec3d point) const;

    bool operator==(const MPlaneCoeffs&) const = default;
};

/// How far the points reach above the plane; 0 when none of them does.
[[nodiscard]] double MaxPlaneDistance(const MPlaneCoeffs& plane, std::span<const Vec3f> points,
                                      std::optional<Vec3f> extraPoint = {});
