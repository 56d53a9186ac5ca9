/*
 * Declares the sphere solid and its display parameter; the parameter adds no fields to those of
 * its base.
 */
#pragma once

#include "scene/objects/solids/IVSolid.h"

class IVParSphere : public IVParSTLBased {
    M_DECLARE_PERSISTENT(IVParSphere)
};

class IVSphere : public IVSolid {
    M_DECLARE_PERSISTENT(IVSphere)

    IVSphere();

    /* Stores the values only; the mesh keeps its old shape until Rebuild() runs. */
    void SetGeometry(Vec3f centre, float radius);
    [[nodiscard]] Vec3f GetCentre() const { return m_centre; }
    [[nodiscard]] float GetRadius() const { return m_radius; }

    void Rebuild(float accuracy) override;
    bool EditProperties() override;
    void CopyFrom(const MDynBase& source) override;

    [[nodiscard]] Box3f GetBox3D() const override;
    void ApplyTransform(const MTransform& transform) override;
    [[nodiscard]] MRefHandle<IVPar> CreateDefaultPar() const override { return MakeRef<IVParSphere>(); }

    bool AddPopupItems(IVPar*, MPopupMenu& menu, int hitCode) override
    {
        return AddShapePopupItems(menu, hitCode, "Sphere");
    }
    [[nodiscard]] int HitTest(const MMouseEvent& event) override;

private:
    Vec3f m_centre;
    /* Zero until SetGeometry() or ReadData() fills it, and the box is then a single point. */
    float m_radius = 0;
};
