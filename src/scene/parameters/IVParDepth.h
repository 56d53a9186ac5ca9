#pragma once

#include "scene/parameters/IVPar.h"

/// One run of palette entries. It starts where the run before it ends.
struct MDepthRamp {
    /// Just behind its last entry.
    uint8_t upperBound = 0;
    bool shaded = true;

    bool operator==(const MDepthRamp&) const = default;

    [[nodiscard]] bool WriteTo(MFileStream& stream) const;
    [[nodiscard]] bool ReadFrom(MFileStream& stream);
};

/// How pixels darken with their distance.
class IVParDepth : public virtual IVPar {
    M_DECLARE_PERSISTENT(IVParDepth)

    /// In ascending order; only palette rendering uses them.
    std::vector<MDepthRamp> ramps;
    /// That of the farthest pixels, 0 to 1.
    float minimumBrightness = 0;
};
