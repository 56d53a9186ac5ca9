#pragma once

#include "dental/implants/MImplantPart.h"
#include "dental/implants/MTiltAngles.h"
#include "dental/library/CAbutmentSpec.h"

class IVParAbutment : public MParImplantPart {
    M_DECLARE_CLASS(IVParAbutment)
};

/// The post that stands on the top of a fixture and points away from it. New values take effect on its ends
/// when it is placed again.
class MAbutment : public MImplantPart {
    M_DECLARE_PERSISTENT(MAbutment)

    MAbutment();

    /// Keeps the brand and the type.
    void ResetDefaults();
    void CopyValuesFrom(const MAbutment& other);

    [[nodiscard]] const CAbutmentSpec& GetSpec() const { return m_spec; }
    void SetSpec(const CAbutmentSpec& spec);
    /// To which side of the implant's axis an angled abutment leans, in degrees. At 0 it leans within the
    /// cross-section.
    [[nodiscard]] float GetTurnAngle() const { return m_turnAngle; }
    void SetTurnAngle(float angle) { m_turnAngle = angle; }

    /// Straight, whatever the angulation: without a cross-section there is no side to lean to.
    void PlaceAlong(Vec3f p1, Vec3f p2);
    /// `directionSign` is +1 for a fixture that runs towards larger z, and otherwise -1.
    void PlaceAngled(Vec3f p1, float implantTurnAngle, MTiltAngles tilt, float directionSign);

    [[nodiscard]] MRefHandle<IVPar> CreateDefaultPar() const override { return MakeRef<IVParAbutment>(); }

private:
    [[nodiscard]] float GetRadius() const override { return m_spec.GetDiameter() / 2; }

    CAbutmentSpec m_spec;
    float m_turnAngle = 0;
};
