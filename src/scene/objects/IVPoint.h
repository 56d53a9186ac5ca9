#pragma once

#include "scene/base/IVDependency.h"
#include "scene/parameters/IVParBasePoint.h"

class IVParPoint : public IVParBasePoint {
    M_DECLARE_PERSISTENT(IVParPoint)

    static constexpr int kMarkerSize = 3;

    IVParPoint() { marker.size = kMarkerSize; }
    /// Takes the other's marker, but not its size.
    explicit IVParPoint(const IVParBasePoint& other);

    /// In which a slice view marks the point.
    DrawPass drawPass = DrawPass::Overlay;
};

/// A point: a marker in the 3D view, and a cross on the slices that it lies on.
class IVPoint : public IVDependency {
    M_DECLARE_PERSISTENT(IVPoint)

    /// Snapped onto its one supplier; never recomputed.
    static constexpr int32_t kAttachedMode = 2;
    /// Where its second supplier, a line, meets its first, a plane.
    static constexpr int32_t kIntersectionMode = 3;

    IVPoint();

    [[nodiscard]] Vec3f GetPosition() const { return m_position; }
    void SetPosition(Vec3f position) { m_position = position; }
    [[nodiscard]] IVColor GetColour() const { return m_colour; }
    void SetColour(IVColor colour) { m_colour = colour; }

    /// Only a free point is attached.
    void AttachSource(const MDynHandle& source) { AttachIfFree(source, kAttachedMode); }
    void Recalculate() override;
    void Invalidate() override;
    bool EditProperties() override;
    void CopyFrom(const MDynBase& source) override;

    void ApplyTransform(const MTransform& transform) override { m_position = transform.Apply(m_position); }
    [[nodiscard]] MRefHandle<IVPar> CreateDefaultPar() const override { return MakeRef<IVParPoint>(); }
    bool Draw(IVEngine& engine, IVPar* par) override;
    bool Draw2D(IVEngine& engine, IVPar* par, MDeviceContext& dc, DrawPass pass) override;

    bool AddPopupItems(IVPar* par, MPopupMenu& menu, int hitCode) override;
    [[nodiscard]] int HitTest(const MMouseEvent& event) override;
    [[nodiscard]] Cursor SetCursor(const MMouseEvent& event) override { return GetShapeCursor(event); }
    bool OnCommand(PopupCommand command, IVPar* par, IVEngine& engine) override;

private:
    Vec3f m_position;
    IVColor m_colour = IVColor::White;
};
