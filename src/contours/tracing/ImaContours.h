#pragma once

#include "contours/model/MSliceLayer.h"

class MImageBuffer16;

/// Replaces the layer's contours by the borders of the pixels above `level`, placed between the pixels by
/// their values, and returns their number. The layer takes the image's height.
///
/// The rim of the image is set to 0 first, so every contour is closed; its last point repeats the first.
/// Pixel (x, y) lies at (x, y) times the pixel size, which is in millimetres. With y pointing up, outer
/// contours run counter-clockwise and holes clockwise. Kind and winding are left unassigned.
int ImaFindContours(MSliceLayer& layer, MImageBuffer16& image, int level, float pixelSize);
