/*
 * Keeps each holder's axis its own, by copying whatever it is given into a new object.
 */
#include "scene/base/IVAxisHolder.h"

#include "scene/base/IVAxisOrient.h"
#include "scene/base/IVAxisTransform.h"

namespace {

MRefHandle<IVAxis> CopyOf(const IVAxis& axis)
{
    MRefHandle<IVAxis> copy;
    // The copy gets one of three plain kinds, not the class of the source, so a larger object
    // derived from IVAxisOrient passes on only its axis.
    if (axis.IsKindOf<IVAxisOrient>())
        copy = MakeRef<IVAxisOrient>();
    else if (axis.IsKindOf<IVAxisTransform>())
        copy = MakeRef<IVAxisTransform>();
    else
        copy = MakeRef<IVAxis>();
    copy->CopyFrom(axis);
    return copy;
}

} // namespace

IVAxisHolder::IVAxisHolder()
    : m_axis(MakeRef<IVAxis>())
{
}

MTransform IVAxisHolder::GetRelativeMatrix(const IVAxis& reference) const
{
    return m_axis->GetRelativeMatrix(reference);
}

void IVAxisHolder::SetAxis(const IVAxis& axis)
{
    // The copy is complete before the old axis is let go, so the holder's own axis may be passed
    // in.
    m_axis = CopyOf(axis);
}

void IVAxisHolder::SetAxisClass(const MDynClassDesc& record)
{
    MDynHandle created;
    created.CreateByClass(record);
    if (auto* axis = created.As<IVAxis>())
        m_axis = axis;
}

void IVAxisHolder::CopyAxisFrom(const IVAxisHolder& other)
{
    m_axis = CopyOf(*other.m_axis);
}

IVAxisOrient* IVAxisHolder::GetAxisOrient()
{
    return m_axis.As<IVAxisOrient>();
}

const IVAxisOrient* IVAxisHolder::GetAxisOrient() const
{
    return m_axis.As<IVAxisOrient>();
}
