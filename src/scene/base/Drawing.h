#pragma once

#include "core/geometry/MRect.h"
#include "scene/parameters/IVParClip.h"

#include <span>

class IVEngine;
class MDeviceContext;

// What the 2D passes of the objects share. Points are in the coordinates of the engine's current object.

/// Truncated, and limited so that a marker's size can be added to it.
[[nodiscard]] MPoint ProjectToPixel(const IVEngine& engine, Vec3f point);

/// The plane of the slice that the engine shows.
[[nodiscard]] MClipPlane GetSlicePlane(const IVEngine& engine);

/// With the current pen, `size` pixels across, or one more when that is even.
void DrawCross(MDeviceContext& dc, MPoint centre, int size);

/// With the current pen.
void DrawProjectedPolyline(const IVEngine& engine, MDeviceContext& dc, std::span<const Vec3f> points,
                           bool closed);
