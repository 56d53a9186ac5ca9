#pragma once

#include "scene/base/Box2f.h"
#include "scene/base/DrawPass.h"
#include "scene/base/IVAxisHolder.h"
#include "scene/parameters/IVPar.h"

class IVEngine;
class IVViewPoint;
class MDeviceContext;
class MDib;

/// The root of everything that a view draws. Geometry is in local millimetres; the axis places it.
///
/// The draw operations get the display parameter of the scene entry, which may be null or of an unexpected
/// class. They answer false when they could not draw completely.
class IVObject : public IVAxisHolder, public virtual MDynBase {
    M_DECLARE_CLASS(IVObject)

    /// In local coordinates; empty for an object without extent.
    [[nodiscard]] virtual Box3f GetBox3D() const { return {}; }
    [[nodiscard]] virtual Box2f GetBox2D() const { return {}; }

    /// Changes the geometry by a transform in local coordinates.
    virtual void ApplyTransform(const MTransform& transform) = 0;
    virtual void Transform(const MTransform& transform) { ApplyTransform(transform); }
    /// Changes the geometry by a transform in the coordinates of another axis or object, whose GetMatrix()
    /// is `reference`.
    virtual void TransformRelative(const MTransform& transform, const MTransform& reference);
    /// Takes another axis without moving in the document.
    void ReplaceAxis(const IVAxis& axis);

    /// A new parameter of the class that the object draws with; empty when it needs none.
    [[nodiscard]] virtual MRefHandle<IVPar> CreateDefaultPar() const { return {}; }

    virtual bool Draw(IVEngine& engine, IVPar* par);
    /// `pass` is Buffer2D or Overlay.
    virtual bool Draw2D(IVEngine& engine, IVPar* par, MDeviceContext& dc, DrawPass pass);
    virtual bool DrawImage(MDib& buffer, IVEngine& engine, IVPar* par, IVViewPoint& viewPoint);

    /// The passes in which the object takes part.
    [[nodiscard]] DrawPass GetKindMask() const { return m_kindMask; }
    [[nodiscard]] bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }

    void CopyFrom(const MDynBase& source) override;

protected:
    /// Each constructor states its own passes.
    void SetKindMask(DrawPass passes) { m_kindMask = passes; }

private:
    DrawPass m_kindMask = DrawPass::None;
    bool m_visible = true;
};
