#pragma once

#include "scene/objects/solids/IVSolid.h"

class IVParCylinder : public IVParSTLBased {
    M_DECLARE_PERSISTENT(IVParCylinder)
};

class IVCylinder : public IVSolid {
    M_DECLARE_PERSISTENT(IVCylinder)

    IVCylinder();

    /// The direction follows from the two ends.
    void SetGeometry(Vec3f start, Vec3f end, float radius);
    /// Takes the endless cylinder of a fit, and cuts it to the vertices that the mesh holds at this moment.
    void FitEndPointsToMesh(Vec3f axisPoint, Vec3f direction, float radius);

    [[nodiscard]] Vec3f GetStart() const { return m_start; }
    [[nodiscard]] Vec3f GetEnd() const { return m_end; }
    /// Of unit length; zero when the ends coincide.
    [[nodiscard]] Vec3f GetDirection() const { return Normalized(m_end - m_start); }
    [[nodiscard]] float GetRadius() const { return m_radius; }
    [[nodiscard]] float GetDistanceFromAxis(Vec3f point) const;

    void Rebuild(float accuracy) override;
    bool EditProperties() override;
    void CopyFrom(const MDynBase& source) override;

    [[nodiscard]] Box3f GetBox3D() const override;
    void ApplyTransform(const MTransform& transform) override;
    [[nodiscard]] MRefHandle<IVPar> CreateDefaultPar() const override { return MakeRef<IVParCylinder>(); }

    bool AddPopupItems(IVPar*, MPopupMenu& menu, int hitCode) override
    {
        return AddShapePopupItems(menu, hitCode, "Distance");
    }
    [[nodiscard]] int HitTest(const MMouseEvent& event) override;

private:
    Vec3f m_start;
    Vec3f m_end;
    float m_radius = 0;
};
