/*
 * Copies the transform from another IVAxisTransform; a source of another kind changes nothing.
 */
#include "scene/base/IVAxisTransform.h"

M_REGISTER_CLASS(IVAxisTransform, IVAxis);

void IVAxisTransform::CopyFrom(const MDynBase& source)
{
    if (const auto* other = source.DynCast<IVAxisTransform>())
        m_transform = other->m_transform;
}
