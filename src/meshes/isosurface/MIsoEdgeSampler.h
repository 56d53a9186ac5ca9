#pragma once

#include "core/geometry/Vec.h"

class MImageBuffer16;

/// Finds where a level crosses the edges of the cubes of a slab, as a share of the edge's length.
///
/// Grey values level off a pixel or so away from a border, and a straight line to such a plateau would put
/// the border too far from it. There the slope is taken from the range of the values around the crossing.
/// Every edge that is asked for must have one end below the level and the other not.
class MIsoEdgeSampler {
public:
    /// As for ExtractIsoSurface().
    MIsoEdgeSampler(uint16_t level, int step, int skip);

    [[nodiscard]] float IsoEdgeParamX(const MImageBuffer16& image, Vec2i pixel) const;
    [[nodiscard]] float IsoEdgeParamY(const MImageBuffer16& image, Vec2i pixel) const;
    [[nodiscard]] float IsoEdgeParamZ(const MImageBuffer16& lower, const MImageBuffer16& upper,
                                      Vec2i pixel) const;

private:
    [[nodiscard]] float ParamAlong(const MImageBuffer16& image, Vec2i pixel, Vec2i direction) const;
    /// The number of pixels from the start of the edge to the last one before its steepest crossing.
    [[nodiscard]] int IsoSteepestCrossing(const MImageBuffer16& image, Vec2i pixel, Vec2i direction) const;

    int m_level;
    int m_step;
    int m_skip;
};
