#pragma once

#include "meshes/isosurface/MIsoTransform.h"
#include "meshes/isosurface/MStlStreamWriter.h"

class MImageBuffer16;

/// Writes the surface at `level` between two images of one size, and returns the writer's count. Pixels at
/// or above the level are inside.
///
/// A cube is `step` pixels wide, but its vertices are placed from all the pixels along its edges. `skip` is
/// the number of slices left out between the images. Facets face inward unless the transform mirrors or the
/// writer flips.
uint32_t ExtractIsoSurface(MStlStreamWriter& writer, const MImageBuffer16& lower, const MImageBuffer16& upper,
                           uint16_t level, int step, int skip, const MIsoTransform& transform);
