#pragma once

#include "core/object/MRefObject.h"
#include "imaging/Orientation.h"

/// How a series was acquired. Lengths are in millimetres.
struct MScanGeometry {
    /// In degrees.
    float gantryTilt = 0;
    /// The same in x and y.
    float pixelSize = 0;
    /// Between neighbouring logical slices, at right angles to them.
    float sliceDistance = 0;
    /// The same along the table.
    float originalSliceDistance = 0;
    /// Of the image files; the rows of a volume run the other way.
    MOrientationCode orientation;
    /// The letters that the image files themselves give; the user may name only the others. Taken from the
    /// files whenever they are read, never stored with the project.
    MOrientationCode fileOrientation;
    /// The image files' geometry gives the tilt and its sign, so it is never reversed. Taken from the files
    /// like the letters above.
    bool tiltFromGeometry = false;

    /// Derives the slice distance too, so set the tilt first.
    void SetOriginalSliceDistance(float distance);
    bool operator==(const MScanGeometry&) const = default;
};

using MScanGeometryBody = MRefBody<MScanGeometry>;
using MScanGeometryRef = MValueRef<MScanGeometry>;
