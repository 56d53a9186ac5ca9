#pragma once

#include "core/geometry/Vec.h"

#include <vector>

/// The path of a round pen, in millimetres. A single point is a dot.
using Stroke = std::vector<Vec2d>;

inline constexpr double kPenRadius = 0.6;

struct StrokeGlyph {
    char character;
    /// With the pen's width, capitals reach from y = 0 to y = 10.
    std::vector<Stroke> strokes;
};

[[nodiscard]] std::vector<StrokeGlyph> MakeStrokeFont();
