#pragma once

#include "core/geometry/MRect.h"
#include "render/context/MFont.h"
#include "scene/parameters/MStroke.h"

class IVEngine;
class IVParImageSeg3D;
class IVSTLBased;
struct MPopupItem;

// What the planning objects share when they draw themselves and look for the mouse.

/// Of the names on curves, reslices and nerves.
inline constexpr int kSmallLabelHeight = -10;
/// How near, in pixels, the mouse must come to a point and to a line of those.
inline constexpr float kPointReach = 2;
inline constexpr float kLineReach = 3;

/// Null in the 3D view.
[[nodiscard]] const IVParImageSeg3D* GetShownSlice(const IVEngine& engine);
[[nodiscard]] bool ShowsAxialSlice(const IVEngine& engine);
/// Whether the solid meets the plane of a slice view within the part of it that the view shows.
[[nodiscard]] bool CutsShownSlice(const IVSTLBased& solid, IVEngine& engine);

/// Pen, brush and text in the colour of the stroke, and no background behind the text.
void SelectMarkerStyle(MDeviceContext& dc, const MStroke& stroke, const MLogFont& font);
/// A circle, with the current pen and brush.
void DrawMarker(MDeviceContext& dc, MPoint centre, int radius);

/// Gives the items "Active" and "Visible" their check marks; false for any other item.
bool CheckStateItem(MPopupItem& item, bool active, bool visible);

/// In pixels, between two points in device coordinates.
[[nodiscard]] inline float GetScreenDistance(Vec3f a, Vec3f b)
{
    return Length(a.XY() - b.XY());
}
