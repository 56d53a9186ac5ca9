#include "contours/offset/RingOffset.h"

#include "contours/model/PointMaps.h"

#include <array>

namespace {

constexpr size_t kPointsOfPolygon = 3;

// Values of TurnMeasure().
constexpr double kRightAngle = 1;
constexpr double kStraight = 2;
constexpr double kBevelled = 3.5;
constexpr double kReversal = 4;
constexpr double kDegenerate = 0.0001;
constexpr double kNearlyStraight = 0.001;

/// A point may go when it is nearer to a line than the distance divided by this.
constexpr int32_t kToleranceDivisor = 20;

Vec2d EdgeAfter(const MPointNode* node)
{
    return Step(node->point, node->next->point);
}

/// From 0 for a reversal to the right, through 2 for straight on, to 4 for a reversal to the left.
double TurnMeasure(Vec2d in, Vec2d out)
{
    if (in == Vec2d{} || out == Vec2d{})
        return 0;
    const double cosine = Dot(in, out) / (Length(in) * Length(out));
    return Cross(in, out) <= 0 ? 1 + cosine : 3 - cosine;
}

void RemoveDegenerate(MPointRing& ring)
{
    MPointNode* node = ring.GetHead();
    for (size_t unchanged = 0; unchanged < ring.GetCount() && ring.GetCount() >= kPointsOfPolygon;) {
        const double turn = TurnMeasure(EdgeAfter(node), EdgeAfter(node->next));
        if (turn < kDegenerate || std::abs(turn - kStraight) < kDegenerate
            || turn > kReversal - kDegenerate) {
            ring.Remove(node->next);
            unchanged = 0;
        } else {
            node = node->next;
            ++unchanged;
        }
    }
}

/// Thins each run of points that go on along the line of an edge to its last one.
void RemoveNearCollinear(MPointRing& ring, int32_t tolerance)
{
    MPointNode* node = ring.GetHead();
    for (int64_t stepsLeft = tolerance > 0 ? static_cast<int64_t>(ring.GetCount()) : 0; stepsLeft > 0;
         --stepsLeft) {
        const MPointNode* anchor = node->next;
        const Vec2d line = EdgeAfter(node);
        double reach = 0;
        for (node = anchor->next;; node = node->next, --stepsLeft) {
            const Vec2d arm = Step(anchor->point, node->point);
            if (!(std::abs(Cross(arm, line)) < tolerance * Length(line) && Dot(arm, line) > reach))
                break;
            reach = Dot(arm, line);
            if (node->previous != anchor)
                ring.Remove(node->previous);
        }
    }
}

/// The offset points of one corner.
struct MOffsetVertex {
    std::array<Vec2i, 3> points;
    size_t count = 1;
    /// When an edge at it turns round, the curve makes a detour through the corner.
    bool mayFan = true;
    /// The offset of the edge after the corner runs against that edge.
    bool reversed = false;
};

class RingOffsetter {
public:
    RingOffsetter(MPointRing& ring, int32_t distance)
        : m_ring(ring)
        , m_distance(distance)
        , m_records(ring.GetCount())
    {
    }

    std::vector<Vec2i> Run()
    {
        intptr_t index = 0;
        ForEachNode([&](MPointNode* node) {
            node->value = index++;
            Compute(node);
        });
        ForEachNode([&](MPointNode* node) { CheckReversal(node); });
        CollapseReversedEdges();
        std::vector<Vec2i> curve;
        ForEachNode([&](MPointNode* node) {
            MakeFan(node);
            const MOffsetVertex& record = RecordOf(node);
            curve.insert(curve.end(), record.points.begin(), record.points.begin() + record.count);
        });
        return curve;
    }

private:
    void ForEachNode(const auto& visit)
    {
        MPointNode* node = m_ring.GetHead();
        for (size_t left = m_ring.GetCount(); left > 0; --left, node = node->next)
            visit(node);
    }

    MOffsetVertex& RecordOf(const MPointNode* node) { return m_records[node->value]; }

    /// Above 2 for a corner that points to the side of the offset.
    [[nodiscard]] double OutwardTurn(Vec2d in, Vec2d out) const
    {
        const double turn = m_distance < 0 ? kReversal - TurnMeasure(in, out) : TurnMeasure(in, out);
        return turn == kReversal ? 0 : turn;
    }

    /// Across a unit direction.
    [[nodiscard]] Vec2i NormalPoint(Vec2i corner, Vec2d direction) const
    {
        return TruncatedPoint(corner.As<double>() + Vec2d{direction.y, -direction.x} * m_distance);
    }

    /// Where the offset lines of two unit directions through the corner meet.
    [[nodiscard]] Vec2i MiterPoint(Vec2i corner, Vec2d first, Vec2d second) const
    {
        const Vec2i onFirst = NormalPoint(corner, first);
        if (Cross(first, second) == 0)
            return corner;
        const double along = Cross(Step(onFirst, NormalPoint(corner, second)), second) / Cross(first, second);
        return TruncatedPoint(onFirst.As<double>() + first * along);
    }

    void Compute(const MPointNode* node)
    {
        const double turn = OutwardTurn(EdgeAfter(node->previous), EdgeAfter(node));
        const Vec2d in = Normalized(EdgeAfter(node->previous));
        const Vec2d out = Normalized(EdgeAfter(node));
        MOffsetVertex& record = RecordOf(node);
        if (turn > kBevelled) {
            const Vec2d bevel = Normalized(in + out);
            record.points = {MiterPoint(node->point, in, bevel), MiterPoint(node->point, bevel, out)};
            record.count = 2;
            return;
        }
        record.mayFan = turn <= kStraight - kNearlyStraight;
        const bool isStraight = !record.mayFan && turn <= kStraight + kNearlyStraight;
        record.points = {isStraight ? NormalPoint(node->point, out) : MiterPoint(node->point, in, out)};
        record.count = 1;
    }

    void CheckReversal(const MPointNode* node)
    {
        MOffsetVertex& record = RecordOf(node);
        record.reversed =
            Dot(EdgeAfter(node), Step(record.points[record.count - 1], RecordOf(node->next).points[0])) < 0;
    }

    /// Moves the node to where the edges before and after its own meet, if they make a blunt inner corner.
    [[nodiscard]] bool BridgeEdgeAfter(MPointNode* node) const
    {
        const Vec2d before = EdgeAfter(node->previous);
        const Vec2d after = EdgeAfter(node->next);
        const double turn = OutwardTurn(before, after);
        if (turn <= kRightAngle || turn >= kStraight)
            return false;
        if (Cross(before, after) == 0)
            return true;
        const Vec2d span = Step(node->previous->point, node->next->point);
        const double alongBefore = Cross(span, after) / Cross(before, after);
        const double alongAfter = Cross(span, before) / Cross(before, after);
        if (alongBefore <= 1 || alongAfter >= 0)
            return false;
        node->point =
            TruncatedPoint(node->previous->point.As<double>() + before * alongBefore + Vec2d{0.5, 0.5});
        return true;
    }

    void CollapseReversedEdges()
    {
        MPointNode* node = m_ring.GetHead();
        for (size_t unchanged = 0; unchanged < m_ring.GetCount() && m_ring.GetCount() >= kPointsOfPolygon;) {
            if (node->point == node->next->point || (RecordOf(node).reversed && BridgeEdgeAfter(node))) {
                m_ring.Remove(node->next);
                Compute(node);
                CheckReversal(node->previous);
                CheckReversal(node);
                unchanged = 0;
            } else {
                node = node->next;
                ++unchanged;
            }
        }
    }

    /// The detour makes a loop that runs the wrong way, and so does not count.
    void MakeFan(const MPointNode* node)
    {
        MOffsetVertex& record = RecordOf(node);
        if (!record.mayFan || !(record.reversed || RecordOf(node->previous).reversed))
            return;
        record.points = {NormalPoint(node->point, Normalized(EdgeAfter(node->previous))), node->point,
                         NormalPoint(node->point, Normalized(EdgeAfter(node)))};
        record.count = record.points.size();
    }

    MPointRing& m_ring;
    int32_t m_distance;
    std::vector<MOffsetVertex> m_records;
};

} // namespace

std::vector<Vec2i> OffsetRing(MPointRing& ring, int32_t distance)
{
    RemoveDegenerate(ring);
    if (ring.GetCount() >= kPointsOfPolygon)
        RemoveNearCollinear(ring, distance / kToleranceDivisor);
    return ring.GetCount() >= kPointsOfPolygon ? RingOffsetter(ring, distance).Run() : std::vector<Vec2i>{};
}
