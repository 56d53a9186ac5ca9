#pragma once

#include "core/geometry/Vec.h"

#include <optional>
#include <vector>

/// A section contour or a feature line of a mesh, in mesh units.
struct MPointChain {
    struct Run {
        Vec3f start;
        Vec3f end;
    };
    struct Arc {
        Vec3f centre;
        Vec3f normal;
        float radius = 0;
        std::vector<Vec3f> points;
    };

    std::vector<Vec3f> points;
    bool closed = false;

    [[nodiscard]] int GetCount() const { return static_cast<int>(points.size()); }
    /// The neighbour after (+1) or before (-1); nothing beyond the end of an open chain.
    [[nodiscard]] std::optional<int> Step(int index, int direction) const;

    /// The straight stretch that holds the segment from that point on.
    [[nodiscard]] Run FindStraightRun(int index) const;
    /// The circular stretch around the point; nothing when it is too short, too coarse or no arc.
    [[nodiscard]] std::optional<Arc> GrowArc(int index) const;
};
