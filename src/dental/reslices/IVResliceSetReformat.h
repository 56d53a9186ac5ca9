#pragma once

#include "dental/reslices/IVResliceSet.h"

class IVCylImplant;
class IVDentalPolyline;

/// A series of cross-sections. It depends on the curve that they stand across; one drawn by hand has no
/// supplier. A set that is made on a curve is stored with it as a link, so announce it or delete it.
class IVResliceSetReformat : public IVResliceSet {
    M_DECLARE_PERSISTENT(IVResliceSetReformat)

    // Each of these three names the set.

    /// From the start of the curve to its end.
    void FillAlongCurve(IVDentalPolyline& curve);
    /// Near a point of one segment.
    void CreateAtPoint(IVDentalPolyline& curve, Vec3f point, int segment);
    /// Appends a member, which becomes the implant's cross-section. Warns, and changes nothing, when the
    /// curve has no place for the implant.
    bool CreateAtImplant(IVDentalPolyline& curve, IVCylImplant& implant);
    /// Appends a cross-section that the curve has placed, and names the set after both.
    void AddCrossSection(IVDentalPolyline& curve, const MRefHandle<IVReslice>& crossSection);

    /// Surrounds the only member with its neighbours along the curve; false for any other set.
    bool AddChildren();

    [[nodiscard]] GridKind GetGridKind() const override { return GridKind::Reformat; }
};
