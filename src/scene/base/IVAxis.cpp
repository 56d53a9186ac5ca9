/*
 * Relates two axes by way of the document coordinates that both matrices lead to.
 */
#include "scene/base/IVAxis.h"

M_REGISTER_CLASS(IVAxis, MDynBase);

MTransform IVAxis::GetRelativeMatrix(const IVAxis& other) const
{
    return MTransform::Compose(other.GetMatrix().Inverted(), GetMatrix());
}
