/*
 * Wraps an object so that its matrix is the object's own followed by the shared preview. Drawing
 * and geometry changes pass through to the object, and Apply() turns the preview into geometry.
 */
#include "scene/base/IVObjectTrans.h"

M_REGISTER_CLASS(IVObjectTrans, IVObject);

IVObjectTrans::IVObjectTrans()
    : IVObjectTrans(nullptr, {})
{
}

IVObjectTrans::IVObjectTrans(MRefHandle<IVObject> object, MTransformRef transform)
    : m_object(std::move(object))
    , m_transform(std::move(transform))
{
    // A missing transform is replaced by a new one, so the other methods dereference it without a
    // check.
    if (!m_transform)
        m_transform.New();
    if (m_object)
        SetKindMask(m_object->GetKindMask());
}

void IVObjectTrans::Apply()
{
    // Carried into local coordinates the identity would pick up rounding, and shift a mesh's vertices.
    if (!m_object || *m_transform == MTransform{})
        return;
    MTransform local;
    local.SetConjugate(*m_transform, m_object->GetMatrix());
    m_object->ApplyTransform(local);
}

MTransform IVObjectTrans::GetMatrix() const
{
    return m_object ? MTransform::Compose(*m_transform, m_object->GetMatrix()) : *m_transform;
}

void IVObjectTrans::ApplyTransform(const MTransform& transform)
{
    if (m_object)
        m_object->ApplyTransform(transform);
}

bool IVObjectTrans::Draw(IVEngine& engine, IVPar* par)
{
    // Without an object there is nothing to draw, which counts as complete.
    return !m_object || m_object->Draw(engine, par);
}

bool IVObjectTrans::Draw2D(IVEngine& engine, IVPar* par, MDeviceContext& dc, DrawPass pass)
{
    return !m_object || m_object->Draw2D(engine, par, dc, pass);
}
