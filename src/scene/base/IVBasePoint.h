#pragma once

#include "scene/base/IVObject.h"

/// The cross that marks the centre of a move or rotation with the mouse. It draws with an IVParBasePoint.
class IVBasePoint : public IVObject {
    M_DECLARE_CLASS(IVBasePoint)

    IVBasePoint() { SetKindMask(DrawPass::Overlay); }

    /// In document coordinates.
    [[nodiscard]] Vec3f GetPosition() const { return m_position; }
    void SetPosition(Vec3f position) { m_position = position; }

    void ApplyTransform(const MTransform& transform) override { m_position = transform.Apply(m_position); }
    bool Draw2D(IVEngine& engine, IVPar* par, MDeviceContext& dc, DrawPass pass) override;
    void CopyFrom(const MDynBase& source) override;

private:
    Vec3f m_position;
};
