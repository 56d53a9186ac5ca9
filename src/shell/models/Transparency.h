#pragma once

#include "scene/objects/meshes/IVSTLBased.h"

/// One of the four steps in which a model lets through what is behind it.
struct MTransparencyLevel {
    const char* name;
    /// The fourth byte of the model's colour is at least this. Despite its name there, it is an opacity.
    uint8_t opacity;
    const char* icon;
};

inline constexpr MTransparencyLevel kTransparencyLevels[] = {{"Opaque", 248, "opacity-full"},
                                                             {"Low", 184, "opacity-high"},
                                                             {"Medium", 120, "opacity-medium"},
                                                             {"High", 0, "opacity-low"}};

/// An index into kTransparencyLevels.
[[nodiscard]] inline int GetTransparencyLevel(const IVSTLBased& model)
{
    int level = 0;
    while (model.GetColour().GetTransparency() < kTransparencyLevels[level].opacity)
        ++level;
    return level;
}

/// One level more transparent, and from the last back to opaque.
inline void StepTransparency(IVSTLBased& model)
{
    IVColor colour = model.GetColour();
    colour.SetTransparency(
        kTransparencyLevels[(GetTransparencyLevel(model) + 1) % std::ssize(kTransparencyLevels)].opacity);
    model.SetColour(colour);
}
