#pragma once

/// The shape of the mouse pointer. Objects and tools name one, and the view shows it.
enum class Cursor {
    /// Leave the pointer as it is.
    Unchanged = 0,
    /// No pointer at all: the brush outline stands in for it.
    Hidden = 1,
    Arrow = 2,
    UpArrow = 3,
    SizeAll = 4,
    /// Turning about the viewing direction.
    Roll = 138,
    Zoom = 140,
    /// Turning freely.
    Trackball = 142,
    /// Over a mesh.
    Mesh = 211,
    /// The view's own while implants are selected.
    SelectImplant = 229,
    /// The view's own under every other tool.
    Select = 230,
    Crosshair = 1187,
    Pencil = 1188,
    Pan = 10000,
    PointingHand = 10001,
    PaintBucket = 10002,
    Measure = 10003,
    /// Over the part of an implant, curve or nerve that drags all of it.
    DragObject = 10012,
    /// Over one of its points.
    DragPoint = 10013,
};
