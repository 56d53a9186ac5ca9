/*
 * Plans implants along the curve and measures the distance between existing ones. Given implants
 * are first reduced to the places on the curve nearest to their tops, and the spacing is then
 * worked out purely in arc length. Each resulting place gets a new cross-section, whose centre and
 * turn angle position the new implant. The results are handed back to the caller.
 */
#include "core/feedback/Messages.h"
#include "dental/ReformatSettings.h"
#include "dental/curve/IVDentalPolyline.h"
#include "dental/implants/IVCylImplant.h"
#include "dental/reslices/IVReslice.h"

namespace {

/// In millimetres. Rounding must not cost the implant that fits exactly.
constexpr float kArcTolerance = 1e-4f;
/// The row shares a reslice set with the two implants at its ends.
constexpr int kLongestRow = ReformatSettings::kLargestCount - 2;

} // namespace

// The cross-section comes first because the implant takes its place and turn angle from it. The
// implant is set upright, then leaned by the model's tilt within the new cross-section; it stays
// upright if the model yields no angles or keepVertical is set.
MPlannedImplant IVDentalPolyline::PlaceImplantAt(MCurvePosition position, const IVCylImplant& model,
                                                 MImplantModelling modelling) const
{
    const MPlannedImplant planned{MakeRef<IVCylImplant>(),
                                  CreateCrossSection(position, ResliceKind::InPoint)};
    IVCylImplant& implant = *planned.implant;
    const Vec3f centre = planned.crossSection->GetCentre();
    // Only the height comes from the model.
    const Vec3f top{centre.x, centre.y, model.GetP1().z};
    const float turnAngle = planned.crossSection->GetTurnAngle();

    implant.SetAxis(GetAxis());
    implant.SetPoints(top, top + Vec3f{0, 0, implant.GetFixture().GetLength() * model.GetDirectionSign()});
    implant.SetTurnAngle(turnAngle);
    if (!modelling.defaultFixture)
        implant.CopySpecFrom(model);
    if (const auto tilt = model.ComputeAngles(); tilt && !modelling.keepVertical)
        implant.SetOrientation(turnAngle, *tilt);
    return planned;
}

std::optional<MPlannedImplant> IVDentalPolyline::CreateImplantAtDistance(const IVCylImplant& reference,
                                                                         float distance, CurveSide side,
                                                                         MImplantModelling modelling) const
{
    const auto position = PointAtArcDistance(reference.GetP1(), distance, side);
    return position ? std::optional(PlaceImplantAt(*position, reference, modelling)) : std::nullopt;
}

MDistribution IVDentalPolyline::DistributeBetween(MCurvePosition first, MCurvePosition second, float distance,
                                                  int count) const
{
    MDistribution result{.spacing = distance, .swapped = second < first};
    const float length = ArcDistanceBetween(first, second);
    // A length of 30 at distance 10 makes three gaps and so two implants; a length of 25 makes two
    // gaps, one implant and a spacing of 12.5.
    if (count == 0 && distance > 0)
        count = TruncateTo((length + kArcTolerance) / distance) - 1;
    // Also catches a count and distance that are both 0. The result then has no positions and does
    // not meet the request.
    if (count < 1 || count > kLongestRow)
        return result;

    const auto gaps = static_cast<float>(count + 1);
    result.spacing = length / gaps;
    // Twice the tolerance, so that a count derived above with one tolerance isn't refused through
    // rounding. Three implants in a length of 30 are only 7.5 apart: at distance 10 that fails the
    // request, yet the positions are still filled in.
    result.meetsRequest = (length + 2 * kArcTolerance) / gaps >= distance;
    // Counting from the smaller place gives positions in curve order, whichever implant was named
    // first.
    const float start = GetArcLength(std::min(first, second));
    for (int i = 1; i <= count; ++i) {
        // Rounding in the sum could pass the end of the curve, where ArcToSegment finds nothing.
        const float arcLength = std::min(start + static_cast<float>(i) * result.spacing, GetTotalLength());
        result.positions.push_back(ArcToSegment(arcLength).value_or(second));
    }
    return result;
}

std::optional<MImplantRow> IVDentalPolyline::PlaceImplantsBetween(const IVCylImplant& first,
                                                                  const IVCylImplant& second, float distance,
                                                                  int count,
                                                                  MImplantModelling modelling) const
{
    const auto from = LocateOrWarn(first.GetP1());
    // The second implant is looked up only if the first has a place, so the user gets at most one
    // warning.
    const auto to = from ? LocateOrWarn(second.GetP1()) : std::nullopt;
    if (!to)
        return std::nullopt;

    const MDistribution distribution = DistributeBetween(*from, *to, distance, count);
    // Not a reason to stop: while there are positions, the user may still accept the tighter
    // spacing in the question below.
    if (!distribution.meetsRequest)
        Warnf("The specifications could not be met");
    if (distribution.positions.empty()) {
        Warnf("Distance between two given implants is smaller than specified distance.");
        return std::nullopt;
    }
    if (MessageBoxf(kAskYesNo, "OK to create %d implants at a distance of %.2f mm ?",
                    static_cast<int>(distribution.positions.size()), distribution.spacing)
        != Answer::Yes)
        return std::nullopt;

    MImplantRow row{.swapped = distribution.swapped};
    for (const MCurvePosition position : distribution.positions)
        row.implants.push_back(PlaceImplantAt(position, first, modelling));
    return row;
}

std::optional<float> IVDentalPolyline::MeasureImplants(const IVCylImplant& first,
                                                       const IVCylImplant& second) const
{
    const auto from = LocateOrWarn(first.GetP1());
    const auto to = from ? LocateOrWarn(second.GetP1()) : std::nullopt;
    return to ? std::optional(ArcDistanceBetween(*from, *to)) : std::nullopt;
}
