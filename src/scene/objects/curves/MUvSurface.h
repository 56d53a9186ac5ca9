#pragma once

#include "core/geometry/Vec.h"

#include <optional>

/// A parametric surface, as far as a curve in its (u, v) domain needs it.
class MUvSurface {
public:
    virtual ~MUvSurface() = default;

    /// Into the domain. With `wrap`, a parameter in which the surface is closed goes round instead.
    [[nodiscard]] virtual Vec2d ClampParameters(Vec2d uv, bool wrap) const = 0;
    /// Puts a parameter that misses an end of the domain only by rounding onto that end.
    [[nodiscard]] virtual Vec2d SnapParameters(Vec2d uv) const = 0;
    [[nodiscard]] virtual std::optional<Vec3d> EvaluatePoint(Vec2d uv) const = 0;
};
