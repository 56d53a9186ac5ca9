#pragma once

/// How far an implant leans from the z axis, seen in its cross-section, in degrees.
struct MTiltAngles {
    /// Within the plane of the cross-section, towards the end p2 of its line.
    float buccoLingual = 0;
    /// Out of that plane.
    float mesioDistal = 0;

    bool operator==(const MTiltAngles&) const = default;
};
