#pragma once

#include "dental/implants/MImplantPart.h"
#include "dental/library/CGoldCylinderSpec.h"

class IVParRestorativeSpace : public MParImplantPart {
    M_DECLARE_CLASS(IVParRestorativeSpace)
};

/// The room that the crown needs: it continues the abutment. New sizes take effect when it is aimed again.
class MRestorativeSpace : public MImplantPart {
    M_DECLARE_PERSISTENT(MRestorativeSpace)

    static constexpr float kDefaultDiameter = 3.2f;
    static constexpr float kDefaultLength = 20;

    MRestorativeSpace();

    // These two leave the gold cylinder.
    void ResetDefaults();
    void CopyValuesFrom(const MRestorativeSpace& other) { SetSize(other.m_diameter, other.m_length); }

    [[nodiscard]] const CGoldCylinderSpec& GetSpec() const { return m_goldCylinder; }
    void SetSpec(const CGoldCylinderSpec& spec) { m_goldCylinder = spec; }

    [[nodiscard]] float GetDiameter() const { return m_diameter; }
    [[nodiscard]] float GetLength() const { return m_length; }
    void SetSize(float diameter, float length);

    /// Starts at `base` and points away from `behind`.
    void Aim(Vec3f base, Vec3f behind);

    [[nodiscard]] MRefHandle<IVPar> CreateDefaultPar() const override;

private:
    [[nodiscard]] float GetRadius() const override { return m_diameter / 2; }

    CGoldCylinderSpec m_goldCylinder;
    float m_diameter = kDefaultDiameter;
    float m_length = kDefaultLength;
};
