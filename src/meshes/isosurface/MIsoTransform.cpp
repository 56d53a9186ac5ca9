/*
 * Scales a grid point to millimetres, shears and optionally mirrors y, then adds the origin,
 * working in doubles until one final rounding to float.
 */
#include "meshes/isosurface/MIsoTransform.h"

void MIsoTransform::SetScale(float step, float lowerZ, float upperZ, Vec2f origin)
{
    m_step = step;
    m_lowerZ = lowerZ;
    m_upperZ = upperZ;
    m_origin = origin;
}

void MIsoTransform::SetTilt(float degrees, float pivot, float baseZ)
{
    m_cosine = static_cast<float>(std::cos(degrees * kRadiansPerDegree));
    m_sine = static_cast<float>(std::sin(degrees * kRadiansPerDegree));
    m_pivot = pivot;
    m_baseZ = baseZ;
}

void MIsoTransform::SetMirror(bool mirror, float extent)
{
    m_mirror = mirror;
    m_mirrorExtent = extent;
}

Vec3f MIsoTransform::Apply(Vec3f gridPoint) const
{
    const Vec3d grid = gridPoint.As<double>();
    // Weighting both ends gives exactly m_lowerZ at z = 0 and m_upperZ at z = 1, with no rounding
    // of a thickness.
    const double position = (1 - grid.z) * m_lowerZ + grid.z * m_upperZ;
    const double y = (position - m_pivot) * m_sine + grid.y * m_step;
    // Mirroring comes before the origin, so the extent is measured without it.
    return Vec3d{grid.x * m_step + m_origin.x, (m_mirror ? m_mirrorExtent - y : y) + m_origin.y,
                 m_baseZ + (position - m_baseZ) * m_cosine}
        .As<float>();
}
