#pragma once

#include "core/geometry/Vec.h"

/// Takes the cube grid of one slab to model millimetres.
class MIsoTransform {
public:
    /// `step` is the side of a cube within a slice. The slab is given by both of its slice positions, not by
    /// its thickness, so that the next slab repeats the shared vertices bit for bit.
    void SetScale(float step, float lowerZ, float upperZ, Vec2f origin = {});
    /// Shears y by the sine and shrinks z by the cosine. The slice at `pivot` is not sheared, and the slice
    /// at `baseZ` keeps its height.
    void SetTilt(float degrees, float pivot, float baseZ);
    /// With `mirror`, y is measured back from `extent`.
    void SetMirror(bool mirror, float extent);

    /// x and y count cubes; z runs from 0 on the lower slice to 1 on the upper one.
    [[nodiscard]] Vec3f Apply(Vec3f gridPoint) const;

private:
    float m_step = 1;
    float m_lowerZ = 0;
    float m_upperZ = 1;
    Vec2f m_origin;
    float m_cosine = 1;
    float m_sine = 0;
    float m_pivot = 0;
    float m_baseZ = 0;
    bool m_mirror = false;
    float m_mirrorExtent = 0;
};
