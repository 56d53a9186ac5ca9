#include "contours/offset/OffsetContours.h"

#include "contours/offset/MSegmentArrangement.h"
#include "contours/offset/RingOffset.h"

namespace {

/// A line of constant coordinate through the centre of a ring's box.
struct CentreLine {
    int32_t key;
    size_t ring;
    /// Where rings cross it, and which.
    std::vector<std::pair<double, size_t>> crossings;
};

std::vector<CentreLine> CutCentreLines(const MContourSet::Loops& loops, int axis)
{
    std::vector<CentreLine> lines;
    for (size_t ring = 0; ring < loops.size(); ++ring) {
        MExtents box;
        box.AddPoints(loops[ring].points);
        lines.push_back({static_cast<int32_t>((int64_t{box.min[axis]} + box.max[axis]) / 2), ring, {}});
    }
    std::sort(lines.begin(), lines.end(),
              [](const CentreLine& a, const CentreLine& b) { return a.key < b.key; });
    for (size_t ring = 0; ring < loops.size(); ++ring) {
        const std::vector<Vec2i>& points = loops[ring].points;
        for (size_t i = 0; i < points.size(); ++i) {
            const Vec2d from = points[i].As<double>();
            const Vec2d to = points[(i + 1) % points.size()].As<double>();
            auto line = std::partition_point(lines.begin(), lines.end(), [&](const CentreLine& l) {
                return l.key < std::min(from[axis], to[axis]);
            });
            for (; line != lines.end() && line->key < std::max(from[axis], to[axis]); ++line)
                line->crossings.emplace_back(
                    (to - from)[1 - axis] * (line->key - from[axis]) / (to - from)[axis] + from[1 - axis],
                    ring);
        }
    }
    return lines;
}

/// Not negative for an outer ring, which is reached after an even number of others from most of four sides.
std::vector<int> ClassifyRingNesting(const MContourSet::Loops& loops)
{
    std::vector<int> votes(loops.size());
    for (const int axis : {0, 1}) {
        for (CentreLine& line : CutCentreLines(loops, axis)) {
            std::sort(line.crossings.begin(), line.crossings.end(), [](const auto& a, const auto& b) {
                return a.first != b.first ? a.first < b.first : a.second > b.second;
            });
            const auto vote = [&](auto begin, auto end) {
                const auto own = std::find_if(
                    begin, end, [&](const auto& crossing) { return crossing.second == line.ring; });
                votes[line.ring] += (own - begin) % 2 == 0 ? 1 : -1;
            };
            vote(line.crossings.begin(), line.crossings.end());
            vote(line.crossings.rbegin(), line.crossings.rend());
        }
    }
    return votes;
}

} // namespace

MContourSet OffsetContours(const MContourSet& source, int32_t distance)
{
    const std::vector<int> votes = ClassifyRingNesting(source.GetLoops());
    MSegmentArrangement arrangement;
    for (size_t index = 0; index < votes.size(); ++index) {
        // With the covered side on the right, growing is a move to the left.
        MPointRing ring(source.GetLoops()[index].points);
        if ((ring.SignedArea() >= 0) != (votes[index] >= 0))
            ring.Reverse();
        const std::vector<Vec2i> curve =
            distance == 0 ? ring.GetPoints() : OffsetRing(ring, -std::max(distance, -INT32_MAX));
        for (size_t i = 0; i < curve.size(); ++i)
            arrangement.AddSegment(curve[i], curve[(i + 1) % curve.size()]);
    }

    MContourSet result;
    for (const MPointRing& ring : arrangement.BuildOutline()) {
        const bool isOuter = ring.SignedArea() > 0;
        result.Append({ring.GetPoints(), Closure::Closed, isOuter ? ContourKind::Outer : ContourKind::Hole,
                       isOuter ? Winding::Clockwise : Winding::CounterClockwise});
    }
    return result;
}
