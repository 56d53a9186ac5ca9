#pragma once

#include "scene/objects/meshes/IVSTLBased.h"

/// A solid that an implant carries: a cylinder from a base to a tip. It is in no scene; the implant places
/// it, draws it and answers the mouse for it.
class MImplantPart : public IVSTLBased {
public:
    /// The end towards the fixture.
    [[nodiscard]] Vec3f GetBase() const { return m_base; }
    [[nodiscard]] Vec3f GetTip() const { return m_tip; }

    /// Chooses the colour.
    [[nodiscard]] bool IsActive() const { return m_active; }
    void SetActive(bool active);

    void Rebuild(float accuracy) override;
    void ApplyTransform(const MTransform& transform) override;

protected:
    static constexpr float kAccuracy = 0.01f;

    MImplantPart(NumberedName name, IVColor activeColour, IVColor inactiveColour);

    [[nodiscard]] virtual float GetRadius() const = 0;
    void SetEnds(Vec3f base, Vec3f tip);

private:
    Vec3f m_base;
    Vec3f m_tip;
    bool m_active = true;
    IVColor m_activeColour;
    IVColor m_inactiveColour;
};

/// The look of an implant and its parts: shaded, without feature edges.
class MParImplantPart : public IVParSTLBased {
protected:
    MParImplantPart() { drawFlags = kShaded; }
};
