/*
 * Reduces a direction to one of six half axes, whose enum value then picks the row of a constant
 * table for a sign test and a flat projection.
 */
#include "meshes/traversal/MDominantAxis.h"

namespace {

struct HalfAxis {
    int axis;
    float sign;
    /// The axes of the projection.
    int u;
    int v;
};

// By class.
constexpr HalfAxis kHalfAxes[] = {{2, -1, 0, 1}, {2, 1, 1, 0},  {1, -1, 2, 0},
                                  {1, 1, 0, 2},  {0, -1, 1, 2}, {0, 1, 2, 1}};

} // namespace

MDominantAxis MDominantAxis::Classify(Vec3f direction)
{
    const Vec3f size{std::abs(direction.x), std::abs(direction.y), std::abs(direction.z)};
    MDominantAxis result;
    // The comparisons are strict so that ties fall through; a zero vector ends as PlusZ, while
    // (-3, 2, 1) gives MinusX.
    if (size.x > size.y && size.x > size.z)
        result.m_class = direction.x < 0 ? Class::MinusX : Class::PlusX;
    else if (size.y > size.z)
        result.m_class = direction.y < 0 ? Class::MinusY : Class::PlusY;
    else
        result.m_class = direction.z < 0 ? Class::MinusZ : Class::PlusZ;
    return result;
}

bool MDominantAxis::Agrees(Vec3f direction) const
{
    const HalfAxis& half = kHalfAxes[static_cast<int>(m_class)];
    // Strict as well, so a direction at right angles to the axis does not agree.
    return direction[half.axis] * half.sign > 0;
}

Vec2d MDominantAxis::Project(Vec3i point) const
{
    const HalfAxis& half = kHalfAxes[static_cast<int>(m_class)];
    return Vec2i{point[half.u], point[half.v]}.As<double>();
}
