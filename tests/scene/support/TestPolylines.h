#pragma once

#include "scene/polylines/MPolylineSet.h"

/// Appends the closed square with this lower left corner to a layer, which is added if need be and lies at
/// as many millimetres as its index says. Lengths are in millimetres.
inline void AddSquare(MPolylineSet& set, int layer, Vec2i corner, int side = 2)
{
    constexpr int kUnits = 10000;
    std::vector<Vec2i> points{{0, 0}, {side, 0}, {side, side}, {0, side}, {0, 0}};
    for (Vec2i& point : points)
        point = (point + corner) * kUnits;
    MPolyLine2DRef square;
    square.New().SetPoints(points, layer * kUnits);
    set.SetLayerCount(std::max(set.GetLayerCount(), layer + 1));
    set.GetLayer(layer).AddPolyline(square);
    set.ComputeBounds();
}
