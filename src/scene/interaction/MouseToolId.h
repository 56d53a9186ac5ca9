#pragma once

#include <cstdint>

/// The mouse tools of a view. The numbers are stored in mouse notices.
enum class MouseToolId : int32_t {
    Selection = 0,
    Zoom = 1,
    Threshold = 2,
    RegionGrow = 3,
    CavityFill = 4,
    EditMask = 5,
    Profile = 6,
    DrawImplant = 7,
    /// Picks a point of the volume; no command selects it.
    PickVolumePoint = 8,
    DrawPanoramicCurve = 9,
    DrawCrossSection = 10,
    CrossSectionOnCurve = 11,
    MoveOnce = 12,
    Move = 13,
    Label = 14,
    /// A plain tool that no command selects.
    Spare = 16,
    Rotate = 17,
    Measure = 18,
    PolylineGrow = 19,
    DrawPoint = 20,
    DrawLine = 21,
    DrawCircle = 22,
    DrawSphere = 23,
    DrawPlane = 24,
    DrawCylinder = 25,
    DrawCone = 26,
    DrawFreeformCurve = 27,
    FitOnSurface = 28,
    RotateObject = 29,
    MoveObject = 30,
    SelectImplant = 31,
    DrawNerve = 32,
    DrawFixtureMark = 33,
};
