#pragma once

#include "dental/curve/IVDentalPolyline.h"
#include "dental/implants/IVCylImplant.h"

class CPeloryNTDoc;
class IVResliceSetReformat;

/// Places implants relative to others along a panoramic curve, gives them their cross-sections, and tells the
/// document. Distances are in millimetres. An operation that answers false has told the user why, or was
/// declined by the user.
class MImplantPlanner {
public:
    explicit MImplantPlanner(CPeloryNTDoc& document)
        : m_document(document)
    {
    }

    void Duplicate(const IVCylImplant& original) const;
    /// The implant keeps its height, and its tilt within its cross-section.
    bool Translate(IVCylImplant& implant, IVDentalPolyline& curve, float distance, CurveSide side) const;
    bool AddAtDistance(IVCylImplant& reference, IVDentalPolyline& curve, float distance, CurveSide side,
                       MImplantModelling modelling) const;
    /// A count of 0 asks for as many as keep the distance.
    bool AddBetween(IVCylImplant& first, IVCylImplant& second, IVDentalPolyline& curve, float distance,
                    int count, MImplantModelling modelling) const;

    /// Those of the reformat sets, and those that stand alone.
    [[nodiscard]] std::vector<MRefHandle<IVReslice>> GetCrossSections() const;
    // Three ways to give an implant a cross-section.
    void AttachTo(IVCylImplant& implant, const IVReslice& crossSection) const;
    void AttachTurned(IVCylImplant& implant, float turnAngle) const;
    bool AttachOnCurve(IVCylImplant& implant, IVDentalPolyline& curve) const;

private:
    CPeloryNTDoc& m_document;
};
