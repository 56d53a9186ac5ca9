/*
 * Thins out the contours of a layer before further use, by dropping or merging points that hardly
 * change the shape. FilterLayerContours() passes each loop through FilterContour(), which runs the
 * filters one after another on a copy of the points. The copy replaces the points only if the
 * orientation class is still the same. Most filters build a new ring and hand it to
 * ReplaceByPolygon(), which refuses fewer than three points.
 */
#include "contours/filter/ContourFilter.h"

#include "contours/model/PointMaps.h"
#include "core/feedback/Messages.h"

namespace {

using Ring = std::vector<Vec2i>;

constexpr size_t kPointsOfPolygon = 3;
// Serves both as the number of coordinate units in a millimetre and as the distance of the trial
// offset, which is thus one millimetre.
constexpr int32_t kTestOffset = 10000;
/// In degrees, like all angles here.
constexpr double kLeastCorner = 0.0001 * kDegreesPerRadian;
constexpr double kSharpTurn = 45;
constexpr double kStraight = 180;
constexpr double kFullTurn = 360;
constexpr double kFullTurnTolerance = 10;

/// From 0 up to 360; 180 is straight on, and less is a turn to the right.
double CornerAngleDegrees(Vec2i previous, Vec2i corner, Vec2i next)
{
    const Vec2d in = Step(previous, corner);
    const Vec2d out = Step(corner, next);
    // Half a turn is added so that straight on gives 180. Heading east and then north gives 90 +
    // 180 - 0 = 270, a left turn. The raw value lies between -180 and 540, so one correction by a
    // full turn is enough.
    const double angle = (std::atan2(out.y, out.x) + kPi - std::atan2(in.y, in.x)) * kStraight / kPi;
    return angle >= kFullTurn ? angle - kFullTurn : angle < 0 ? angle + kFullTurn : angle;
}

// Size of the turn without its side: 0 is straight on and 180 is a full reversal.
double TurnAt(Vec2i previous, Vec2i corner, Vec2i next)
{
    return std::abs(CornerAngleDegrees(previous, corner, next) - kStraight);
}

Vec2i Cyclic(const Ring& ring, size_t index)
{
    return ring[index % ring.size()];
}

// Keeps the ring as it was when the filter left too little for a polygon.
void ReplaceByPolygon(Ring& ring, Ring&& kept)
{
    if (kept.size() >= kPointsOfPolygon)
        ring = std::move(kept);
}

/// Where the two edges meet once they are moved to their left.
Vec2i OffsetCornerPoint(Vec2i previous, Vec2i corner, Vec2i next, int32_t offset)
{
    // An edge without length has no direction to move along, and dividing by its length would
    // fail.
    if (previous == corner || corner == next)
        return corner;
    const auto displaced = [offset](Vec2i point, Vec2d edge) {
        const Vec2d shift = Vec2d{-edge.y, edge.x} * (offset / Length(edge));
        return point.As<double>() + Vec2d{std::round(shift.x), std::round(shift.y)};
    };
    const Vec2d in = Step(previous, corner);
    const Vec2d out = Step(corner, next);
    const Vec2d onFirst = displaced(previous, in);
    const Vec2d onSecond = displaced(corner, out);
    // Parallel edges have no single meeting point, so the moved corner itself is used.
    if (Cross(in, out) == 0)
        return TruncatedPoint(onSecond);
    // For a vertical edge x is taken directly and y from the other line, which cannot be vertical
    // too. From (0, 0) over (10, 0) to (10, 10) with offset 2, the next case applies and gives (8,
    // 2).
    if (in.x == 0)
        return {RoundTo(onFirst.x), RoundTo(onSecond.y + (onFirst.x - onSecond.x) * out.y / out.x)};
    if (out.x == 0)
        return {RoundTo(onSecond.x), RoundTo(onFirst.y + (onSecond.x - onFirst.x) * in.y / in.x)};
    const Vec2d meeting = onFirst + in * (Cross(onSecond - onFirst, out) / Cross(in, out));
    // Rounding noise must not move the point off a horizontal line.
    return TruncatedPoint({meeting.x, out.y == 0 ? onSecond.y : meeting.y});
}

// True if neither coordinate changes sign, so edges at right angles along the axes also pass. An
// edge of zero length has no direction and fails.
bool SegmentsSameDirection(Vec2d first, Vec2d second)
{
    return first != Vec2d{} && second != Vec2d{} && first.x * second.x >= 0 && first.y * second.y >= 0;
}

/// The sharper corner pulls the point towards itself.
Vec2i MergeCorners(Vec2i previous, Vec2i first, Vec2i second, Vec2i next)
{
    const double atFirst = TurnAt(previous, first, second);
    const double atSecond = TurnAt(first, second, next);
    // The share is the way from the first corner to the second: turns of 30 and 90 degrees give 90
    // / 120 = 0.75. Two straight corners meet halfway.
    const double share = atFirst + atSecond == 0 ? 0.5 : atSecond / (atFirst + atSecond);
    return TruncatedPoint(first.As<double>() + Step(first, second) * share);
}

void FilterContour(MContourLoop& loop, const CSliceEngineParams& params)
{
    if (loop.points.empty())
        FatalErrorf("OFFSET : Zero Length Contour in Layer");
    const auto units = [](float millimetres) { return TruncateTo(std::abs(millimetres * kTestOffset)); };
    // Compares the numbers behind two enums, so the values of both have to stay matched.
    const bool outsideIsLeft = static_cast<int>(loop.kind) == static_cast<int>(loop.winding);

    Ring ring = loop.points;
    FilterStraightPoints(ring);
    FilterClosePoints(ring, units(params.contractionLength));
    SimplifyContourForward(ring, units(params.outOfLineDistance));
    SimplifyContourBothWays(ring, units(params.outOfLineDistance));
    FilterDuplicatePoints(ring);
    FilterShortEdges(ring, units(params.shortEdgeLength), outsideIsLeft ? kTestOffset : -kTestOffset);
    // A result that now crosses itself or runs the other way is discarded whole, and the loop
    // keeps its points.
    if (ContourOrientationClass(ring) == ContourOrientationClass(loop.points))
        loop.points = std::move(ring);
}

} // namespace

void FilterLayerContours(MContourSet& contours, const CSliceEngineParams& params)
{
    MContourSet filtered;
    // Holes come first in the result, and loops of one kind keep their order. The second round
    // still reads the kind of loops moved away in the first, so moving a loop must not change it.
    for (const ContourKind kind : {ContourKind::Hole, ContourKind::Outer}) {
        for (MContourLoop& loop : contours.GetLoops()) {
            if (loop.kind != kind)
                continue;
            FilterContour(loop, params);
            filtered.Append(std::move(loop));
        }
    }
    contours = std::move(filtered);
}

void FilterStraightPoints(Ring& ring)
{
    Ring kept;
    for (size_t i = 0; i < ring.size(); ++i) {
        const double turn = TurnAt(Cyclic(ring, i + ring.size() - 1), ring[i], Cyclic(ring, i + 1));
        // Drops points on a straight line and also the tips of spikes, where the path turns right
        // back. Neighbours are taken from the unfiltered ring.
        if (turn > kLeastCorner && kStraight - turn > kLeastCorner)
            kept.push_back(ring[i]);
    }
    ReplaceByPolygon(ring, std::move(kept));
}

void FilterClosePoints(Ring& ring, int32_t tolerance)
{
    if (ring.size() < kPointsOfPolygon)
        return;
    size_t end = ring.size();
    // Trims the end against the first point, since the ring closes there and the loop below does
    // not compare the two.
    while (end > 1 && Length(Step(ring.front(), ring[end - 1])) <= tolerance)
        --end;
    Ring kept{ring.front()};
    for (size_t i = 1; i < end; ++i) {
        // Measures from the last kept point, so small steps add up: with tolerance 10 and points
        // at 0, 6 and 12, the 6 goes and the 12 stays.
        if (Length(Step(kept.back(), ring[i])) > tolerance)
            kept.push_back(ring[i]);
    }
    ReplaceByPolygon(ring, std::move(kept));
}

// Follows the line through the last two kept points and skips points while they stay near it. The
// first, second and last points are kept in any case.
void SimplifyContourForward(Ring& ring, int32_t tolerance)
{
    if (ring.size() < kPointsOfPolygon || tolerance == 0)
        return;
    Ring kept{ring[0], ring[1]};
    size_t lastKept = 1;
    for (size_t candidate = 2; candidate < ring.size();) {
        const Vec2i anchor = kept.back();
        const double turn = TurnAt(kept[kept.size() - 2], anchor, ring[candidate]);
        // Distance of the candidate from the extended line. The sine shrinks again beyond 90
        // degrees, so a reversal would look close to the line; the limit on the turn catches it.
        const int32_t deviation =
            TruncateTo(Length(Step(anchor, ring[candidate])) * std::sin(turn * kRadiansPerDegree));
        const bool endsRun = deviation > tolerance || turn > kSharpTurn;
        if (endsRun || candidate + 1 == ring.size()) {
            // When a run breaks, the point before the candidate is kept, and the candidate is
            // tried again from there. If no point lies between, the candidate itself is kept, so
            // each round advances.
            lastKept = endsRun && candidate > lastKept + 1 ? candidate - 1 : candidate;
            kept.push_back(ring[lastKept]);
            candidate = lastKept;
        }
        ++candidate;
    }
    ReplaceByPolygon(ring, std::move(kept));
}

void SimplifyContourBothWays(Ring& ring, int32_t tolerance)
{
    // The forward run cannot drop the second point. Seen from the other end it is the last but one
    // and can go.
    std::reverse(ring.begin(), ring.end());
    SimplifyContourForward(ring, tolerance);
    std::reverse(ring.begin(), ring.end());
}

void FilterDuplicatePoints(Ring& ring)
{
    // Removes equal neighbours only. After that at most one point at the end can still equal the
    // first.
    ring.erase(std::unique(ring.begin(), ring.end()), ring.end());
    if (ring.size() > 1 && ring.back() == ring.front())
        ring.pop_back();
}

void FilterShortEdges(Ring& ring, int32_t longestEdge, int32_t offset)
{
    if (ring.size() <= kPointsOfPolygon || longestEdge == 0)
        return;
    Ring kept;
    for (size_t i = 0; i < ring.size(); ++i) {
        // A merged point counts as the predecessor of the next edge, so the test sees the contour
        // as changed so far.
        const Vec2i previous = kept.empty() ? ring.back() : kept.back();
        const Vec2i first = ring[i];
        const Vec2i second = Cyclic(ring, i + 1);
        const Vec2i next = Cyclic(ring, i + 2);
        const Vec2d edge = Step(first, second);
        // Merges a short edge only if it vanishes or flips when the contour is offset. For (0, 0),
        // (20000, 0), (20000, 100), (0, 100) and offset 10000 the short edge moves to run from
        // (10000, 10000) to (10000, -9900), against its direction, so its ends become (20000, 50).
        // The edge that closes the ring is left out, as its second point has already been handled.
        const bool merges =
            i + 1 < ring.size() && Length(edge) <= longestEdge
            && !SegmentsSameDirection(edge, Step(OffsetCornerPoint(previous, first, second, offset),
                                                 OffsetCornerPoint(first, second, next, offset)));
        kept.push_back(merges ? MergeCorners(previous, first, second, next) : first);
        i += merges;
    }
    ReplaceByPolygon(ring, std::move(kept));
}

OrientationClass ContourOrientationClass(Ring ring)
{
    if (ring.size() < kPointsOfPolygon)
        return OrientationClass::Clockwise;
    FilterDuplicatePoints(ring);
    double rightTurns = 0;
    // Right turns count as positive: a clockwise square adds four times 180 - 90 and reaches 360.
    // A figure of eight comes to about 0 and ends as Crossing, as does a ring whose area has the
    // other sign or is zero.
    for (size_t i = 0; i < ring.size(); ++i)
        rightTurns += kStraight - CornerAngleDegrees(ring[i], Cyclic(ring, i + 1), Cyclic(ring, i + 2));
    const double area = TrapezoidSum(ring);
    if (area > 0 && std::abs(rightTurns - kFullTurn) < kFullTurnTolerance)
        return OrientationClass::Clockwise;
    if (area < 0 && std::abs(rightTurns + kFullTurn) < kFullTurnTolerance)
        return OrientationClass::CounterClockwise;
    return OrientationClass::Crossing;
}
