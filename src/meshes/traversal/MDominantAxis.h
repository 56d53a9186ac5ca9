#pragma once

#include "core/geometry/Vec.h"

/// The half axis that a direction is closest to.
class MDominantAxis {
public:
    enum class Class { MinusZ, PlusZ, MinusY, PlusY, MinusX, PlusX };

    /// Ties go to z, and between x and y to y.
    [[nodiscard]] static MDominantAxis Classify(Vec3f direction);

    /// Whether the direction has a component along the half axis.
    [[nodiscard]] bool Agrees(Vec3f direction) const;
    /// Drops the axis, so that a triangle that faces along it runs clockwise.
    [[nodiscard]] Vec2d Project(Vec3i point) const;

private:
    Class m_class = Class::MinusZ;
};
