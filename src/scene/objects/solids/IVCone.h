#pragma once

#include "scene/objects/solids/IVSolid.h"

class IVParCone : public IVParSTLBased {
    M_DECLARE_PERSISTENT(IVParCone)
};

/// A truncated cone. It shows in 3D views only, and is never hit.
class IVCone : public IVSolid {
    M_DECLARE_PERSISTENT(IVCone)

    /// The centre and the radius of an end face.
    struct End {
        Vec3f centre;
        float radius = 0;
    };

    IVCone();

    void SetGeometry(End start, End end);
    [[nodiscard]] End GetStart() const { return m_start; }
    [[nodiscard]] End GetEnd() const { return m_end; }

    void Rebuild(float accuracy) override;
    bool EditProperties() override;
    void CopyFrom(const MDynBase& source) override;

    void ApplyTransform(const MTransform& transform) override;
    [[nodiscard]] MRefHandle<IVPar> CreateDefaultPar() const override { return MakeRef<IVParCone>(); }

private:
    End m_start;
    End m_end;
};
