#pragma once

class IVEngineLinkedArray;
class MDeviceContext;

/// The room that the scale needs below the picture, in pixels.
inline constexpr int kPanoramicScaleHeight = 18;

/// Draws millimetre marks under a grid that shows a panoramic image; otherwise nothing.
void DrawPanoramicScale(MDeviceContext& dc, const IVEngineLinkedArray& grid);
