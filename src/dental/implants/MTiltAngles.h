#pragma once

#include "core/geometry/Vec.h"

/// How far an implant leans from the z axis, seen in its cross-section, in degrees.
struct MTiltAngles {
    /// Within the plane of the cross-section, towards the end p2 of its line.
    float buccoLingual = 0;
    /// Out of that plane.
    float mesioDistal = 0;

    /// Unit vectors at right angles.
    struct Frame {
        Vec3d axis;
        /// Where the axis goes when the first angle grows.
        Vec3d buccoLingual;
        /// Where it goes when the second one shrinks.
        Vec3d mesioDistal;
    };

    /// Both angles lie within +-90 degrees, and do not tell whether the direction is up or down.
    [[nodiscard]] static MTiltAngles Of(Vec3f direction, float turnAngle);
    /// `directionSign` is +1 for an axis that runs towards larger z, and otherwise -1.
    [[nodiscard]] Frame GetFrame(float turnAngle, float directionSign) const;

    bool operator==(const MTiltAngles&) const = default;
};
