#include "core/object/MRefObject.h"

void MRefObject::AddRef() const
{
    if (m_refCount != kStaticCount)
        ++m_refCount;
}

int32_t MRefObject::DecRef() const
{
    return m_refCount == kStaticCount ? m_refCount : --m_refCount;
}

void MRefObject::Release() const
{
    if (DecRef() != 0)
        return;
    // A destructor may make a passing handle to its own object, which must not delete it again.
    m_refCount = kStaticCount;
    delete this;
}
