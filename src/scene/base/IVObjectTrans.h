#pragma once

#include "scene/base/IVObject.h"

/// The preview of a manipulation, in document coordinates. The tools, notices and proxies share one.
using MTransformRef = MValueRef<MTransform>;

/// Stands in a scene for an object that is being dragged, and shows it moved without changing it.
class IVObjectTrans : public IVObject {
    M_DECLARE_CLASS(IVObjectTrans)

    IVObjectTrans();
    IVObjectTrans(MRefHandle<IVObject> object, MTransformRef transform);

    [[nodiscard]] const MRefHandle<IVObject>& GetObject() const { return m_object; }
    [[nodiscard]] const MTransformRef& GetTransform() const { return m_transform; }
    /// Really moves the object to where it is shown. The caller then resets the shared transform.
    void Apply();

    [[nodiscard]] MTransform GetMatrix() const override;
    void ApplyTransform(const MTransform& transform) override;
    bool Draw(IVEngine& engine, IVPar* par) override;
    bool Draw2D(IVEngine& engine, IVPar* par, MDeviceContext& dc, DrawPass pass) override;

private:
    MRefHandle<IVObject> m_object;
    MTransformRef m_transform;
};
