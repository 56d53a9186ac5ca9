#pragma once

#include "contours/model/MContourSet.h"

#include <array>

struct MLayerFileParams;

/// One family of hatch lines, as a writer is to draw it.
struct MHatchPass {
    /// 0 for lines of constant x, 1 for lines of constant y.
    int axis = 0;
    /// From the highest line down.
    bool reverse = false;
    RunTable table;

    /// A point of the line with that key.
    [[nodiscard]] Vec2i GetPoint(int32_t key, int32_t value) const
    {
        return axis == 0 ? Vec2i{key, value} : Vec2i{value, key};
    }
};

/// Varies the hatching from layer to layer, so that the lines of successive layers do not coincide and
/// stresses do not build up in one direction.
class MHatchPattern {
public:
    /// Hatches the next layer with the parameters' spacings and gives the families in drawing order.
    [[nodiscard]] std::vector<MHatchPass> HatchLayer(const MContourSet& contours,
                                                     const MLayerFileParams& params);

private:
    [[nodiscard]] std::vector<MHatchPass> NextPasses(const MLayerFileParams& params);

    std::array<bool, 2> m_startAtOffset{};
    unsigned m_layerCount = 0;
};
