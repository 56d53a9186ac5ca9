/*
 * Cuts a panoramic curve into reslices: cross-sections at even arc steps, finer child sections
 * around one of them, and lengthwise strips between neighbouring points. Every cross-section,
 * whether made along the curve or placed at a point or an implant, gets its geometry from
 * SetResliceGeometry. Spacing and width come from ReformatSettings::Current() at the time of the
 * call, so sections made earlier do not follow a later change. Reformat swaps whole sets by way of
 * notices to the document.
 */
#include "core/notices/MUpdateInfo.h"
#include "dental/ReformatSettings.h"
#include "dental/curve/IVDentalPolyline.h"
#include "dental/implants/IVCylImplant.h"
#include "dental/reslices/IVResliceSetMultiPanoramic.h"
#include "dental/reslices/IVResliceSetReformat.h"
#include "scene/notices/ObjectNotices.h"

namespace {

/// With one decimal, unless that is 0.
std::string FormatSteps(double steps)
{
    // Works on rounded tenths: 2.5 gives 25 and prints as "2.5", while 2.96 gives 30 and prints as
    // "3".
    return RoundTo<int64_t>(10 * steps) % 10 == 0 ? Sprintf("%ld", RoundTo<long>(steps))
                                                  : Sprintf("%.1f", steps);
}

} // namespace

IVResliceSetMultiPanoramic* IVDentalPolyline::GetMultiPanoramicSet() const
{
    int index = 0;
    return FindNextDependant<IVResliceSetMultiPanoramic>(index);
}

void IVDentalPolyline::Reformat(NoticeSender sender, MNoticeTarget* document)
{
    // Collected before the new set exists, so the deletions below cannot reach it, and no loop
    // runs over the dependants while notices change them.
    std::vector<MDynHandle> replaced;
    for (const MDynHandle& dependant : GetDependants()) {
        if (dependant.As<IVResliceSetReformat>())
            replaced.push_back(dependant);
    }
    // The new cross-sections come first, so that memory that runs short on the way leaves the old ones.
    const auto set = MakeRef<IVResliceSetReformat>();
    set->FillAlongCurve(*this);
    MUpdateInfo(sender, document, NoticeCode::ObjectAdded).SetParamObject(0, set.Get()).Send();
    for (const MDynHandle& old : replaced)
        MUpdateDeleteTreeItem(sender, document, old).Send();
}

void IVDentalPolyline::SetResliceGeometry(IVReslice& reslice, Vec3f centre, MCurvePosition position,
                                          ResliceKind kind) const
{
    const ReformatSettings& settings = ReformatSettings::Current();
    reslice.SetKind(kind);
    // The name is the place along the curve counted in reslice distances: at an arc length of 7.5
    // with a distance of 3 it is "2.5". Regular cross-sections thus carry whole numbers.
    reslice.SetName(FormatSteps(GetArcLength(position) / settings.resliceDistance));
    reslice.CopyAxisFrom(*this);
    reslice.SetActive(false);
    reslice.SetPlaceOnCurve(centre, position);
    const auto [a, b] = CrossSectionEnds(centre, position, settings.resliceWidth);
    // The two ends trade places with the side to which the curve bulges.
    reslice.SetPoints(m_bulgesUp ? b : a, m_bulgesUp ? a : b);
}

// The centre takes x and y from the foot of the point on that segment and z from the point itself,
// so the slice stands on the curve but at the height of the point.
void IVDentalPolyline::PlaceResliceAtPoint(IVReslice& reslice, Vec3f point, int segment) const
{
    const MCurvePosition position = ProjectOnSegment(point.XY(), segment);
    const Vec3f foot = PointOnSegment(position);
    SetResliceGeometry(reslice, {foot.x, foot.y, point.z}, position, ResliceKind::InPoint);
}

// When the top cannot be located on the curve, neither the reslice nor the implant changes. The
// reslice must be placed first, because the implant takes over its turn angle.
bool IVDentalPolyline::PlaceResliceAtImplant(IVReslice& reslice, IVCylImplant& implant) const
{
    const Vec3f top = implant.GetP1();
    const auto position = LocateOrWarn(top);
    if (!position)
        return false;
    PlaceResliceAtPoint(reslice, {top.x, top.y, 0}, position->segment);
    implant.SetTurnAngle(reslice.GetTurnAngle());
    return true;
}

MRefHandle<IVReslice> IVDentalPolyline::CreateCrossSection(MCurvePosition position, ResliceKind kind) const
{
    auto reslice = MakeRef<IVReslice>();
    SetResliceGeometry(*reslice, PointOnSegment(position), position, kind);
    return reslice;
}

std::vector<MRefHandle<IVReslice>> IVDentalPolyline::CreateCrossSections() const
{
    std::vector<MRefHandle<IVReslice>> crossSections;
    // Each arc length is a product and not a running sum, so rounding does not pile up. The first
    // step without a place on the curve ends the row.
    for (int step = 0; step < ReformatSettings::kLargestCount; ++step) {
        const auto position =
            ArcToSegment(static_cast<float>(step) * ReformatSettings::Current().resliceDistance);
        if (!position)
            break;
        crossSections.push_back(CreateCrossSection(*position, ResliceKind::Regular));
    }
    return crossSections;
}

IVDentalPolyline::Children IVDentalPolyline::CreateChildCrossSections(const IVReslice& parent) const
{
    Children children;
    if (!IsValid(parent.GetPosition()))
        return children;
    const ReformatSettings& settings = ReformatSettings::Current();
    const float middle = GetArcLength(parent.GetPosition());
    // Step 0 is the parent itself and is skipped, which leaves resliceNumChildren steps. With 4
    // they run from -2 to 2, two on each side; with 5 from -2 to 3, so the odd one comes after the
    // parent.
    const int first = -(settings.resliceNumChildren / 2);
    for (int step = first; step <= first + settings.resliceNumChildren; ++step) {
        const auto position =
            ArcToSegment(middle + static_cast<float>(step) * settings.resliceDistanceChildren);
        // Steps that fall off the curve are dropped, so a parent near an end has fewer children.
        // Both lists are in curve order: `before` starts with the farthest child, `after` with the
        // nearest.
        if (position && step != 0)
            (step < 0 ? children.before : children.after)
                .push_back(CreateCrossSection(*position, ResliceKind::Child));
    }
    return children;
}

MRefHandle<IVReslice> IVDentalPolyline::CreateStrip(Vec3f from, Vec3f to) const
{
    auto strip = MakeRef<IVReslice>();
    strip->CopyAxisFrom(*this);
    strip->SetKind(ResliceKind::Regular);
    strip->SetPoints(from, to);
    return strip;
}

std::vector<MRefHandle<IVReslice>> IVDentalPolyline::CreatePanoramicReslices() const
{
    std::vector<MRefHandle<IVReslice>> strips;
    // Starting at 1 keeps i equal to the segment number and makes a curve with fewer than two
    // points give no strips.
    for (size_t i = 1; i < m_points.size(); ++i)
        strips.push_back(CreateStrip(m_points[i - 1], m_points[i]));
    return strips;
}

MRefHandle<IVDentalPolyline> IVDentalPolyline::BuildOffsetCurve(float offset) const
{
    auto curve = MakeRef<IVDentalPolyline>();
    curve->CopyAxisFrom(*this);
    curve->SetMode(kOffsetMode);
    curve->SetPoints(OffsetPoints(offset));
    return curve;
}
