/*
 * Creates, moves and attaches implants, leaving the geometry to the curve and the reslice classes
 * and passing the results to the document. An implant that was changed is announced with
 * SendObjectChanged, while new implants and cross-sections go in through AddNewObject. Translate
 * and AddAtDistance first send an implant that was not made in a cross-section through
 * AttachOnCurve, since their later steps build on one.
 */
#include "project/planning/MImplantPlanner.h"

#include "dental/reslices/IVResliceSetReformat.h"
#include "project/CPeloryNTDoc.h"

// The copy takes over the placement too, so both implants coincide until one of them is moved.
void MImplantPlanner::Duplicate(const IVCylImplant& original) const
{
    const auto copy = MakeRef<IVCylImplant>();
    copy->CopyPlacementFrom(original);
    copy->CopySpecFrom(original);
    m_document.AddNewObject(*copy);
}

bool MImplantPlanner::Translate(IVCylImplant& implant, IVDentalPolyline& curve, float distance,
                                CurveSide side) const
{
    // The target is looked up before anything changes. If the curve has no such point, the test
    // below stops before AttachOnCurve can add a set to the document.
    const auto position = curve.PointAtArcDistance(implant.GetP1(), distance, side);
    if (!position || (!implant.IsMadeInCrossSection() && !AttachOnCurve(implant, curve)))
        return false;

    // The tilt must be read before the move, because CreateAtImplant gives the implant a new turn
    // angle for its new place. The old tilt is then applied to that new angle, which is how the
    // lean within the cross-section survives.
    const std::optional<MTiltAngles> tilt = implant.ComputeAngles();
    const Vec3f place = curve.PointOnSegment(*position);
    // Only x and y come from the curve. An implant with P1 at (10, 20, 35) sent to the curve point
    // (14, 22, 30) ends at (14, 22, 35).
    implant.MoveTo({place.x, place.y, implant.GetP1().z});
    const auto set = MakeRef<IVResliceSetReformat>();
    const bool hasCrossSection = set->CreateAtImplant(curve, implant);
    if (hasCrossSection && tilt)
        implant.SetOrientation(*implant.GetTurnAngle(), *tilt);

    // Sent even when no cross-section could be made, since the implant has moved by then and the
    // views must follow.
    m_document.SendObjectChanged(implant);
    if (hasCrossSection)
        m_document.AddNewObject(*set);
    return hasCrossSection;
}

bool MImplantPlanner::AddAtDistance(IVCylImplant& reference, IVDentalPolyline& curve, float distance,
                                    CurveSide side, MImplantModelling modelling) const
{
    if (!reference.IsMadeInCrossSection() && !AttachOnCurve(reference, curve))
        return false;
    const auto planned = curve.CreateImplantAtDistance(reference, distance, side, modelling);
    if (!planned)
        return false;
    const auto set = MakeRef<IVResliceSetReformat>();
    set->AddCrossSection(curve, planned->crossSection);
    m_document.AddNewObject(*planned->implant);
    m_document.AddNewObject(*set);
    return true;
}

bool MImplantPlanner::AddBetween(IVCylImplant& first, IVCylImplant& second, IVDentalPolyline& curve,
                                 float distance, int count, MImplantModelling modelling) const
{
    // The new implants lean as the first does across the curve, so the two ends get their cross-sections now.
    const std::array ends{MakeRef<IVReslice>(), MakeRef<IVReslice>()};
    for (const auto& [implant, crossSection] : {std::pair(&first, ends[0]), std::pair(&second, ends[1])}) {
        if (!curve.PlaceResliceAtImplant(*crossSection, *implant))
            return false;
        m_document.SendObjectChanged(*implant);
    }
    const auto row = curve.PlaceImplantsBetween(first, second, distance, count, modelling);
    if (!row)
        return false;

    // The set is filled in order along the row: one end, the new implants, the other end. When the
    // row was laid out from the second implant, swapped is true and ends[1] comes first, ends[0]
    // last.
    const auto set = MakeRef<IVResliceSetReformat>();
    set->AddCrossSection(curve, ends[row->swapped ? 1 : 0]);
    for (const MPlannedImplant& planned : row->implants) {
        m_document.AddNewObject(*planned.implant);
        set->AddMember(planned.crossSection);
    }
    set->AddMember(ends[row->swapped ? 0 : 1]);
    set->SetName(Sprintf("Reformat in implants on %s", curve.GetName().c_str()));
    m_document.AddNewObject(*set);
    return true;
}

// The result follows the order of the document's objects, with the reslices of a set standing
// where the set does.
std::vector<MRefHandle<IVReslice>> MImplantPlanner::GetCrossSections() const
{
    std::vector<MRefHandle<IVReslice>> crossSections;
    for (const MDocumentObject& entry : m_document.GetObjects()) {
        if (const auto* set = entry.object.As<IVResliceSetReformat>())
            std::ranges::copy(set->GetReslices(), std::back_inserter(crossSections));
        else if (auto* reslice = entry.object.As<IVReslice>())
            crossSections.emplace_back(reslice);
    }
    return crossSections;
}

// Takes over the turn angle alone; the implant stays where it is and no new object is made.
void MImplantPlanner::AttachTo(IVCylImplant& implant, const IVReslice& crossSection) const
{
    implant.SetTurnAngle(crossSection.GetTurnAngle());
    m_document.SendObjectChanged(implant);
}

// Both the new reslice and the implant get the same turn angle, and the reslice is set at P1 of
// the implant, so the two agree from the start.
void MImplantPlanner::AttachTurned(IVCylImplant& implant, float turnAngle) const
{
    const auto crossSection = MakeRef<IVReslice>();
    crossSection->CopyAxisFrom(implant);
    crossSection->SetTurned(implant.GetP1(), turnAngle);
    crossSection->SetActive(true);
    implant.SetTurnAngle(turnAngle);
    m_document.SendObjectChanged(implant);
    m_document.AddNewObject(*crossSection);
}

bool MImplantPlanner::AttachOnCurve(IVCylImplant& implant, IVDentalPolyline& curve) const
{
    const auto set = MakeRef<IVResliceSetReformat>();
    if (!set->CreateAtImplant(curve, implant))
        return false;
    m_document.SendObjectChanged(implant);
    m_document.AddNewObject(*set);
    return true;
}
