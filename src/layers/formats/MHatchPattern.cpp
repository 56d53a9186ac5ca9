/*
 * Chooses for each layer which families of hatch lines are drawn, in what order and direction, and
 * where their grids start. HatchLayer sets up both grids, lets NextPasses pick the passes and
 * fills their tables; the two members carry the variation on to the next layer, so one object has
 * to serve all layers in order.
 */
#include "layers/formats/MHatchPattern.h"

#include "layers/formats/MLayerFileParams.h"

std::vector<MHatchPass> MHatchPattern::NextPasses(const MLayerFileParams& params)
{
    // Whether the lines of constant x and of constant y run in reverse, for two layers each.
    constexpr bool kReversed[4][2] = {{false, false}, {true, false}, {true, true}, {false, true}};

    const bool varies = params.alternateHatching || params.singleHatchDirection;
    const unsigned turn = varies ? m_layerCount++ : 0;
    // With alternateHatching the pattern repeats after eight layers. On turn 3, row 1 applies and
    // y goes first: lines of constant y forwards, then those of constant x in reverse.
    const bool* reversed = kReversed[params.alternateHatching ? turn / 2 % 4 : 2];
    const int first = static_cast<int>(turn % 2);
    std::vector<MHatchPass> passes{{.axis = first, .reverse = reversed[first]}};
    if (!params.singleHatchDirection)
        passes.push_back({.axis = 1 - first, .reverse = reversed[1 - first]});
    return passes;
}

std::vector<MHatchPass> MHatchPattern::HatchLayer(const MContourSet& contours, const MLayerFileParams& params)
{
    std::array<MHatchGrid, 2> grids;
    for (const int axis : {0, 1}) {
        grids[axis] = {params.hatchOffset[axis], params.hatchSpacing[axis]};
        if (!params.alternateStart || contours.IsEmpty() || grids[axis].spacing <= 0)
            continue;
        // The first hatched layer starts one spacing in, the next at the offset. Layers without
        // contours do not advance this.
        if (!m_startAtOffset[axis])
            grids[axis].start = grids[axis].spacing;
        m_startAtOffset[axis] = !m_startAtOffset[axis];
    }
    std::vector<MHatchPass> passes = NextPasses(params);
    for (MHatchPass& pass : passes)
        pass.table = pass.axis == 0 ? contours.Hatch(grids[0]) : contours.HatchY(grids[1]);
    return passes;
}
