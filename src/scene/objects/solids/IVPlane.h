#pragma once

#include "scene/objects/MPlanar.h"
#include "scene/objects/solids/IVSolid.h"

class IVParPlane : public IVParSTLBased {
    M_DECLARE_PERSISTENT(IVParPlane)

    IVParPlane() { faces.flags |= MFaceStyle::kTwoSided; }
};

/// An endless plane, shown as a square around one of its points.
class IVPlane : public IVSolid, public MPlanar {
    M_DECLARE_PERSISTENT(IVPlane)

    /// Through its three suppliers, which are points.
    static constexpr int32_t kThreePointsMode = 2;

    IVPlane();

    void SetGeometry(Vec3f point, Vec3f normal);
    [[nodiscard]] Vec3f GetPoint() const override { return m_point; }
    [[nodiscard]] Vec3f GetNormal() const override { return m_normal; }
    /// Half the side of the square; it is not stored.
    void SetHalfSize(float halfSize) { m_halfSize = halfSize; }
    [[nodiscard]] float GetHalfSize() const { return m_halfSize; }

    void Recalculate() override;
    void Invalidate() override;
    void Rebuild(float accuracy) override;
    bool EditProperties() override;
    void CopyFrom(const MDynBase& source) override;

    [[nodiscard]] Box3f GetBox3D() const override;
    void ApplyTransform(const MTransform& transform) override;
    [[nodiscard]] MRefHandle<IVPar> CreateDefaultPar() const override { return MakeRef<IVParPlane>(); }

    bool AddPopupItems(IVPar*, MPopupMenu& menu, int hitCode) override
    {
        return AddShapePopupItems(menu, hitCode, "Plane");
    }
    [[nodiscard]] int HitTest(const MMouseEvent& event) override;

private:
    float m_halfSize = 50;
    Vec3f m_point;
    Vec3f m_normal;
};
