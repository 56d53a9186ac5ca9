/*
 * Gives scene objects drawing defaults that succeed without drawing, and leads the changes of
 * geometry through ApplyTransform().
 */
#include "scene/base/IVObject.h"

M_REGISTER_CLASS(IVObject, MDynBase);

void IVObject::TransformRelative(const MTransform& transform, const MTransform& reference)
{
    MTransform local;
    local.SetConjugate(transform, MTransform::Compose(reference.Inverted(), GetMatrix()));
    ApplyTransform(local);
}

void IVObject::ReplaceAxis(const IVAxis& axis)
{
    // The geometry is converted while the old axis is still set, since the relative matrix starts
    // from it.
    ApplyTransform(GetRelativeMatrix(axis));
    SetAxis(axis);
}

bool IVObject::Draw(IVEngine&, IVPar*)
{
    return true;
}

bool IVObject::Draw2D(IVEngine&, IVPar*, MDeviceContext&, DrawPass)
{
    return true;
}

bool IVObject::DrawImage(MDib&, IVEngine&, IVPar*, IVViewPoint&)
{
    return true;
}

void IVObject::CopyFrom(const MDynBase& source)
{
    const auto* other = source.DynCast<IVObject>();
    // A source of another class changes nothing.
    if (!other)
        return;
    CopyAxisFrom(*other);
    m_kindMask = other->m_kindMask;
    m_visible = other->m_visible;
}
