#pragma once

#include <cstdint>

class MImageBuffer32;
class MStlStreamWriter;

/// Where the pixels of layer images lie in a model. Lengths are in millimetres.
struct MSurfaceGrid {
    /// Between two pixels.
    float step = 1;
    /// Rows run down from the mirror height. The writer must then flip its facets.
    bool mirrored = false;
    float mirrorHeight = 0;
    /// A layer that lies d above the tilt base moves by d times the sine in y, and comes to lie d times the
    /// cosine above the base.
    float tiltCosine = 1;
    float tiltSine = 0;
    float tiltBase = 0;
};

/// Writes the facets that part the values from `isoValue` up from the others, between two images of one size
/// at their heights, and returns the writer's count. Bands that share an image fit exactly.
uint32_t ExtractSurfaceBetweenLayers(const MImageBuffer32& lower, const MImageBuffer32& upper,
                                     int32_t isoValue, const MSurfaceGrid& grid, MStlStreamWriter& writer);
