#pragma once

#include "render/raster/MDepthRamp.h"
#include "scene/parameters/IVPar.h"

/// How pixels darken with their distance.
class IVParDepth : public virtual IVPar {
    M_DECLARE_PERSISTENT(IVParDepth)

    /// In ascending order; only palette rendering uses them.
    std::vector<MDepthRamp> ramps;
    /// That of the farthest pixels, 0 to 1.
    float minimumBrightness = 0;
};
