#pragma once

#include "core/geometry/Vec.h"

/// A plane object, as the supplier of a point that lies where a line meets it.
class MPlanar {
public:
    virtual ~MPlanar() = default;

    [[nodiscard]] virtual Vec3f GetPoint() const = 0;
    /// Of any length.
    [[nodiscard]] virtual Vec3f GetNormal() const = 0;
};
