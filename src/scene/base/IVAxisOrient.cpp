/*
 * Stores orientation, scale and translation, and builds the matrix from them on each call.
 */
#include "scene/base/IVAxisOrient.h"

M_REGISTER_CLASS(IVAxisOrient, IVAxis);

MTransform IVAxisOrient::GetMatrix() const
{
    MTransform rotation;
    SetTransformFromOrientation(rotation, m_orientation);
    MTransform scaling;
    scaling.SetScaleAbout(m_scale);
    MTransform placement = MTransform::Compose(rotation, scaling);
    placement.SetTranslation(m_translation);
    return placement;
}

void IVAxisOrient::CopyFrom(const MDynBase& source)
{
    if (const auto* other = source.DynCast<IVAxisOrient>())
        Copy(*other);
}

void IVAxisOrient::Set(MOrientationCode orientation, Vec3f scale, Vec3f translation)
{
    m_orientation = orientation;
    m_scale = scale;
    m_translation = translation;
}

void IVAxisOrient::PlacePoint(Vec3f local, Vec3f document)
{
    // Orientation and scale must be set first. With scale 2 and no turn, placing local (1, 0, 0)
    // on (10, 0, 0) gives a translation of (8, 0, 0).
    m_translation = document - GetMatrix().ApplyToDirection(local);
}
