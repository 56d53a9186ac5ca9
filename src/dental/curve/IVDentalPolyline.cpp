/*
 * Holds a polyline in an axial plane and answers questions about places along it, each place being
 * a segment number with a fraction from 0 to 1. A table of running lengths converts between such
 * places and distances from the start. World points are projected to the nearest place, shifted by
 * arc length if needed, and turned back into coordinates or a normal. Setting, transforming and
 * loading points all go through the same rebuild, since stale lengths would misplace whatever is
 * derived from them.
 */
#include "dental/curve/IVDentalPolyline.h"

#include "core/feedback/Messages.h"
#include "core/geometry/Angles.h"
#include "core/geometry/Segments.h"
#include "core/io/MFileStream.h"
#include "core/object/NameCounters.h"
#include "dental/ReformatSettings.h"

M_REGISTER_CLASS(IVParDentalPolyline, IVPar);
M_REGISTER_PERSISTENT(IVDentalPolyline, "IVDPOL", 1, 2, IVDependency);

namespace {

constexpr uint8_t kSubversionWithPoints = 2;
/// On either side of the apex of an automatic curve.
constexpr int kParabolaSteps = 4;
/// In square millimetres.
constexpr float kFarthestSquaredDistance = 400000;
/// Limits how far a parallel curve shoots out where this one all but turns back.
constexpr float kLargestMitre = 10;
constexpr float kFullTurn = 360;

Vec2f Perpendicular(Vec2f direction)
{
    return {-direction.y, direction.x};
}

float GetNormalAngle(Vec2f direction)
{
    const Vec2f normal = Perpendicular(direction);
    return VectorAngleToY({normal.x, normal.y, 0});
}

} // namespace

IVDentalPolyline::IVDentalPolyline()
    : m_panoramicDistance(ReformatSettings::Current().panoramicDistance)
    , m_crossSectionDistance(ReformatSettings::Current().resliceDistance)
{
    SetKindMask(DrawPass::Overlay);
    ProposeName({"PC%lu", NameCounter::Curve});
}

void IVDentalPolyline::SetPoints(std::vector<Vec3f> points)
{
    m_points = std::move(points);
    Rebuild();
}

// Must follow every change of m_points, because the lookups index both arrays alike. Points (0,0),
// (3,4), (3,10) give the lengths 0, 5, 11.
void IVDentalPolyline::Rebuild()
{
    m_arcLengths.assign(m_points.size(), 0);
    for (size_t i = 1; i < m_points.size(); ++i)
        m_arcLengths[i] = m_arcLengths[i - 1] + Length(m_points[i].XY() - m_points[i - 1].XY());
    m_bulgesUp = !m_points.empty() && m_points.front().y < m_points[m_points.size() / 2].y;
}

// For an image of 400 by 300 the apex is (200, 100) and the ends are (100, 200) and (300, 200).
void IVDentalPolyline::SetNarrowParabola(float width, float height, const IVAxis& axis)
{
    SetParabola({width / 2, height / 3}, width / 4, height / 3, axis);
}

// For an image of 300 by 300 the apex is (150, 200) and the ends are (50, 50) and (250, 50).
void IVDentalPolyline::SetWideParabola(float width, float height, const IVAxis& axis)
{
    SetParabola({width / 2, 2 * height / 3}, width / 3, -height / 2, axis);
}

void IVDentalPolyline::SetParabola(Vec2f apex, float halfSpan, float rise, const IVAxis& axis)
{
    std::vector<Vec3f> points;
    for (int step = -kParabolaSteps; step <= kParabolaSteps; ++step) {
        const float part = static_cast<float>(step) / kParabolaSteps;
        points.push_back({apex.x + part * halfSpan, apex.y + part * part * rise, 0});
    }
    SetAxis(axis);
    SetPoints(std::move(points));
}

// Segment i joins points i - 1 and i, so numbering starts at 1, and a curve with fewer than two
// points has no valid place.
bool IVDentalPolyline::IsValid(MCurvePosition position) const
{
    return position.segment >= 1 && position.segment < GetPointCount() && position.fraction >= 0
           && position.fraction <= 1;
}

// With the lengths 0, 5, 11, the middle of segment 2 lies at 8.
float IVDentalPolyline::GetArcLength(MCurvePosition position) const
{
    return std::lerp(m_arcLengths[position.segment - 1], m_arcLengths[position.segment], position.fraction);
}

std::optional<MCurvePosition> IVDentalPolyline::ArcToSegment(float arcLength) const
{
    // The negated range check also turns away NaN, which would pass a test for being outside.
    if (GetPointCount() < 2 || !(arcLength >= 0 && arcLength <= GetTotalLength()))
        return std::nullopt;
    // Starting the search at the second entry keeps the segment number at 1 or more. With the
    // lengths 0, 5, 11, a distance of 8 finds 11 and yields segment 2 at fraction 0.5. A distance
    // of exactly 5 yields the end of segment 1, not the start of segment 2.
    const auto end = std::lower_bound(m_arcLengths.begin() + 1, m_arcLengths.end(), arcLength);
    const float start = *(end - 1);
    // Only a first segment without length can fail this test, for distance 0; the fraction is then
    // 0 instead of a division by zero.
    return MCurvePosition{static_cast<int>(end - m_arcLengths.begin()),
                          *end > start ? (arcLength - start) / (*end - start) : 0};
}

float IVDentalPolyline::ArcDistanceBetween(MCurvePosition first, MCurvePosition second) const
{
    return std::abs(GetArcLength(second) - GetArcLength(first));
}

Vec3f IVDentalPolyline::PointOnSegment(MCurvePosition position) const
{
    const Vec3f from = m_points[position.segment - 1];
    const Vec3f to = m_points[position.segment];
    return {std::lerp(from.x, to.x, position.fraction), std::lerp(from.y, to.y, position.fraction), from.z};
}

MCurvePosition IVDentalPolyline::ProjectOnSegment(Vec2f point, int segment) const
{
    const Vec2d from = m_points[segment - 1].XY().As<double>();
    const Vec2d along = m_points[segment].XY().As<double>() - from;
    const double squaredLength = Dot(along, along);
    const double fraction = squaredLength > 0 ? Dot(point.As<double>() - from, along) / squaredLength : 0;
    // Clamping keeps the place on the segment: from (0,0) to (10,0), the point (3,4) gives 0.3 and
    // (12,1) gives 1.
    return {segment, static_cast<float>(std::clamp(fraction, 0.0, 1.0))};
}

std::optional<MCurvePosition> IVDentalPolyline::FindNearestSegment(Vec2f point) const
{
    std::optional<MCurvePosition> nearest;
    float least = kFarthestSquaredDistance;
    for (int i = 1; i < GetPointCount(); ++i) {
        const float distance =
            ClosestPointOnSegment2D(point, m_points[i - 1].XY(), m_points[i].XY()).squaredDistance;
        // The strict comparison lets the earlier segment win a tie, so a point nearest to a corner
        // is normally put at the end of the segment before it.
        if (distance < least) {
            least = distance;
            nearest = ProjectOnSegment(point, i);
        }
    }
    return nearest;
}

std::optional<MCurvePosition> IVDentalPolyline::LocateOrWarn(Vec3f point) const
{
    const auto position = FindNearestSegment(point.XY());
    if (!position)
        Warnf("The implant is too far from the panoramic curve.");
    return position;
}

std::optional<MCurvePosition> IVDentalPolyline::PointAtArcDistance(Vec3f reference, float distance,
                                                                   CurveSide side) const
{
    const auto start = LocateOrWarn(reference);
    if (!start)
        return std::nullopt;
    const float arcLength = GetArcLength(*start) + (side == CurveSide::Right ? -distance : distance);
    // Clamped because ArcToSegment answers nothing outside the curve: 40 to the right of a place
    // at 30 would be -10, and becomes the start.
    return ArcToSegment(std::clamp(arcLength, 0.0f, GetTotalLength()));
}

// Skips segments whose two points coincide, as they have no direction. A start outside the curve
// yields nothing, which callers rely on at the first and last point.
std::optional<Vec2f> IVDentalPolyline::FindDirection(int segment, int step) const
{
    for (int i = segment; i >= 1 && i < GetPointCount(); i += step) {
        if (const Vec2f backwards = m_points[i - 1].XY() - m_points[i].XY(); backwards != Vec2f{})
            return Normalized(backwards);
    }
    return std::nullopt;
}

// Turns the segment's own normal towards that of the neighbour on the nearer side, by up to half
// the difference. With normals at 90 and 130 degrees, both segments reach 110 at their common
// corner, so the normal doesn't jump there.
Vec2f IVDentalPolyline::NormalAt(MCurvePosition position) const
{
    const int segment = position.segment;
    const Vec2f own = FindDirection(segment, 1).value_or(FindDirection(segment, -1).value_or(Vec2f()));
    const float fromMiddle = position.fraction - 0.5f;
    const int step = fromMiddle > 0 ? 1 : -1;
    const Vec2f neighbour = FindDirection(segment + step, step).value_or(own);

    const float angle = GetNormalAngle(own);
    // The remainder takes the short way round: from 350 to 10 degrees is a turn of +20, not -340.
    const float turn = std::remainder(GetNormalAngle(neighbour) - angle, kFullTurn);
    return AngleToDirection2D(angle + turn * std::abs(fromMiddle));
}

IVDentalPolyline::Ends IVDentalPolyline::CrossSectionEnds(Vec3f centre, MCurvePosition position,
                                                          float width) const
{
    const Vec2f half = NormalAt(position) * (width / 2);
    const Vec3f offset{half.x, half.y, 0};
    return {centre + offset, centre - offset};
}

// Moves each point along the mean normal of the segments before and after it. An end point has
// just one of them, which then stands in for both.
std::vector<Vec3f> IVDentalPolyline::OffsetPoints(float offset) const
{
    std::vector<Vec3f> points = m_points;
    for (int i = 0; i < GetPointCount(); ++i) {
        const auto before = FindDirection(i, -1);
        const Vec2f after = FindDirection(i + 1, 1).value_or(before.value_or(Vec2f()));
        // The length of the mean direction is the cosine of half the turn.
        const Vec2f mean = (before.value_or(after) + after) / 2;
        // The shift grows as the corner sharpens, so that the segments keep their distance: at a
        // right angle the mean has length 0.71 and the point moves 1.41 times the offset.
        const float mitre = 1 / std::max(Length(mean), 1 / kLargestMitre);
        const Vec2f shift = Perpendicular(Normalized(mean)) * (offset * mitre);
        points[i] += {shift.x, shift.y, 0};
    }
    return points;
}

Box3f IVDentalPolyline::GetBox3D() const
{
    return {{0, 0, 0}, {511, 511, 0}};
}

void IVDentalPolyline::ApplyTransform(const MTransform& transform)
{
    // A curve that depends on suppliers keeps its points here.
    if (!GetSuppliers().empty())
        return;
    for (Vec3f& point : m_points)
        point = transform.Apply(point);
    // A mirror turns the arch over, and later cross-sections must still start on its outside.
    Rebuild();
}

MRefHandle<IVPar> IVDentalPolyline::CreateDefaultPar() const
{
    return MakeRef<IVParDentalPolyline>();
}

bool IVDentalPolyline::WriteData(MFileStream& stream) const
{
    return stream.WriteValues(int32_t{GetPointCount()}) && stream.WriteRecordArray(m_points)
           && stream.WriteValues(GetName());
}

// Subversion 1 holds no points, so such a curve loads empty and skips the base data. The order of
// reading must match WriteData: the count, the points, then what the base class reads.
bool IVDentalPolyline::ReadData(MFileStream& stream, MChunkVersion stored)
{
    std::vector<Vec3f> points;
    int32_t count = 0;
    if (stored.subversion == kSubversionWithPoints
        && !(stream.ReadValues(count) && stream.ReadRecordArray(points, count)
             && std::ranges::all_of(points, IsFinite<float>)))
        return false;
    SetPoints(std::move(points));
    // Points that are finite one by one can still add up to an infinite length, which would spoil
    // the arc lookups.
    return std::isfinite(GetTotalLength())
           && (stored.subversion < kSubversionWithPoints || IVDependency::ReadData(stream, stored));
}
