#pragma once

#include "StrokeFont.h"

#include <array>

/// In millimetres, counter-clockwise seen from outside.
using Facet = std::array<Vec3f, 3>;

/// The closed solid that the pen's ink makes when it is 1 mm thick. It starts at x = 0 and stands on z = 0.
[[nodiscard]] std::vector<Facet> MakeGlyphSolid(const std::vector<Stroke>& strokes);
