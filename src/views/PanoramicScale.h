#pragma once

class IVEngineLinkedArray;
class MDeviceContext;

/// The room that the scale needs below the picture, in pixels.
inline constexpr int kPanoramicScaleHeight = 18;

/// Under a grid that shows a panoramic image, draws a ruler that counts like the names of the cross-sections.
void DrawPanoramicScale(MDeviceContext& dc, const IVEngineLinkedArray& grid);
