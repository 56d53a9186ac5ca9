/*
 * Turns directed segments into the rings of their outline. BuildOutline() sorts the segments into
 * horizontal bands, cuts them where they meet into edges between shared vertices, finds the
 * winding beside each edge, and walks the outline edges into rings. Vertices are exact fractions
 * in lowest terms, so every segment through a crossing finds the same vertex; crossings are
 * rounded only when a ring is written. Add all segments first and build once, because the bands
 * and edges are not emptied afterwards.
 */
#include "contours/offset/MSegmentArrangement.h"

#include "core/geometry/Algebra.h"

namespace {

__extension__ using Wide = __int128;
using Step = Vec2<int64_t>;

/// No segment spans more, so that the products of their steps fit 64 bits.
constexpr int64_t kLongestSpan = 50000;

/// Bands are 1.6 mm high.
int32_t BandOf(int32_t y)
{
    return y >> 14;
}

Step Between(Vec2i from, Vec2i to)
{
    return to.As<int64_t>() - from.As<int64_t>();
}

/// Counter-clockwise, starting at -x.
bool Precedes(Step a, Step b)
{
    const auto isInFirstHalf = [](Step step) { return step.y < 0 || (step.y == 0 && step.x < 0); };
    // Within one half the directions span less than 180 degrees, so the sign of the cross product
    // settles the order without angles or rounding. The full order is -x, -y, +x, +y.
    return isInFirstHalf(a) != isInFirstHalf(b) ? isInFirstHalf(a) : Cross(a, b) > 0;
}

} // namespace

size_t MSegmentArrangement::PointHash::operator()(const Point& point) const
{
    constexpr size_t kMixer = 0x9E3779B97F4A7C15;
    return (static_cast<size_t>(point.whole.x) * kMixer + static_cast<size_t>(point.whole.y)) * kMixer
           + static_cast<size_t>(point.part.x);
}

void MSegmentArrangement::AddSegment(Vec2i from, Vec2i to)
{
    const Step step = Between(from, to);
    if (std::max(std::abs(step.x), std::abs(step.y)) > kLongestSpan) {
        // Halving goes on until each piece fits: a run of 120000 becomes four of 30000. The middle
        // is cut to whole units, so the pieces may bend slightly off the line.
        const Vec2i middle = ((from.As<int64_t>() + to.As<int64_t>()) / 2).As<int32_t>();
        AddSegment(from, middle);
        AddSegment(middle, to);
    } else if (from != to) {
        m_segments.push_back({from, to});
    }
}

MNodeList MSegmentArrangement::BuildOutline()
{
    FillBands();
    SplitAtIntersections();
    ComputeWindings();
    // This has to wait for the windings, which are passed on along all edges. Erasing keeps the
    // angular order that WalkRing() relies on.
    for (MArrVertex& vertex : m_vertices)
        std::erase_if(vertex.edges, [this](size_t edge) { return !m_edges[edge].IsOutline(); });
    MNodeList rings;
    for (size_t edge = 0; edge < m_edges.size(); ++edge) {
        if (m_edges[edge].IsOutline() && !m_edges[edge].walked && !WalkRing(edge, rings.emplace_back()))
            rings.pop_back();
    }
    return rings;
}

void MSegmentArrangement::FillBands()
{
    std::vector<std::pair<int32_t, size_t>> byLowestX;
    for (size_t index = 0; index < m_segments.size(); ++index)
        byLowestX.emplace_back(m_segments[index].GetLow(0), index);
    // With each band's segments in order of lowest x, FindSplits() and RayWinding() can stop
    // early.
    std::sort(byLowestX.begin(), byLowestX.end());
    for (const auto& [x, index] : byLowestX) {
        for (int32_t band = BandOf(m_segments[index].GetLow(1)); band <= BandOf(m_segments[index].GetHigh(1));
             ++band)
            m_bands[band].push_back(index);
    }
}

std::vector<MSegmentArrangement::Split> MSegmentArrangement::FindSplits() const
{
    std::vector<Split> splits;
    for (const auto& [band, members] : m_bands) {
        for (auto first = members.begin(); first != members.end(); ++first) {
            const Segment& one = m_segments[*first];
            for (auto second = first + 1;
                 second != members.end() && m_segments[*second].GetLow(0) <= one.GetHigh(0); ++second) {
                // A pair that shares several bands is tested in the lowest.
                const Segment& other = m_segments[*second];
                // Heights 0 to 40000 and 20000 to 50000 share bands 1 and 2; low is 20000, so only
                // band 1 tests the pair and no split is recorded twice.
                const int32_t low = std::max(one.GetLow(1), other.GetLow(1));
                if (low <= std::min(one.GetHigh(1), other.GetHigh(1)) && BandOf(low) == band)
                    Intersect(*first, *second, splits);
            }
        }
    }
    std::sort(splits.begin(), splits.end(), [](const Split& a, const Split& b) {
        // Comparing fractions by cross-multiplying needs positive denominators. Both factors can
        // approach 5 * 10^9, whose product would not fit 64 bits.
        return a.segment != b.segment ? a.segment < b.segment
                                      : Wide{a.numerator} * b.denominator < Wide{b.numerator} * a.denominator;
    });
    return splits;
}

void MSegmentArrangement::Intersect(size_t first, size_t second, std::vector<Split>& splits) const
{
    const auto splitInside = [&](size_t segment, int64_t numerator, int64_t denominator) {
        if (numerator > 0 && numerator < denominator)
            splits.push_back({segment, numerator, denominator});
    };
    const Step alongFirst = m_segments[first].GetStep();
    const Step alongSecond = m_segments[second].GetStep();
    const Step apart = Between(m_segments[first].from, m_segments[second].from);
    const int64_t turn = Cross(alongFirst, alongSecond);
    if (turn != 0) {
        const int64_t sign = turn < 0 ? -1 : 1;
        // Both places are fractions of one denominator, which the sign makes positive. (0,0) to
        // (10,0) and (4,-2) to (4,6) give 32/80 along the first and 20/80 along the second, which
        // is (4,0) on both.
        const int64_t onFirst = sign * Cross(apart, alongSecond);
        const int64_t onSecond = sign * Cross(apart, alongFirst);
        if (std::min(onFirst, onSecond) >= 0 && std::max(onFirst, onSecond) <= sign * turn) {
            splitInside(first, onFirst, sign * turn);
            splitInside(second, onSecond, sign * turn);
        }
    } else if (Cross(apart, alongFirst) == 0) {
        // Overlapping segments on one line are cut at each other's ends, so the shared stretch
        // runs between the same two vertices and AddEdge() merges it.
        for (const Step end : {apart, apart + alongSecond})
            splitInside(first, Dot(end, alongFirst), Dot(alongFirst, alongFirst));
        for (const Step end : {-apart, alongFirst - apart})
            splitInside(second, Dot(end, alongSecond), Dot(alongSecond, alongSecond));
    }
}

MSegmentArrangement::Point MSegmentArrangement::PointAlong(const Segment& segment, const Split& split)
{
    const Step scaled = segment.GetStep() * split.numerator;
    const int64_t divisor = Gcd64(Gcd64(scaled.x, scaled.y), split.denominator);
    Point point{.denominator = split.denominator / divisor};
    for (const int axis : {0, 1}) {
        const int64_t numerator = scaled[axis] / divisor;
        // Keeps the part at 0 or more and below the denominator, with the whole rounded down: -5
        // over 2 becomes -3 and 1/2.
        point.part[axis] = (numerator % point.denominator + point.denominator) % point.denominator;
        point.whole[axis] =
            static_cast<int32_t>(segment.from[axis] + (numerator - point.part[axis]) / point.denominator);
    }
    return point;
}

void MSegmentArrangement::SplitAtIntersections()
{
    const std::vector<Split> splits = FindSplits();
    m_vertexIndex.reserve(m_segments.size() + splits.size());
    auto split = splits.begin();
    for (size_t index = 0; index < m_segments.size(); ++index) {
        const Segment& segment = m_segments[index];
        size_t previous = GetVertex({.whole = segment.from});
        for (; split != splits.end() && split->segment == index; ++split) {
            const size_t vertex = GetVertex(PointAlong(segment, *split));
            AddEdge(previous, vertex, segment.GetStep());
            previous = vertex;
        }
        AddEdge(previous, GetVertex({.whole = segment.to}), segment.GetStep());
    }
    for (MArrEdge& edge : m_edges) {
        // Turning such edges round leaves no negative weight. Their indices stay, so the lists at
        // the vertices remain valid.
        if (edge.weight < 0)
            edge = {edge.to, edge.from, -edge.direction, -edge.weight};
    }
}

size_t MSegmentArrangement::GetVertex(const Point& point)
{
    const auto [entry, isNew] = m_vertexIndex.try_emplace(point, m_vertices.size());
    if (isNew)
        m_vertices.push_back({.point = point});
    return entry->second;
}

void MSegmentArrangement::AddEdge(size_t from, size_t to, Step direction)
{
    // Two splits of one segment fall on the same vertex where three segments cross in a point.
    if (from == to)
        return;
    for (const size_t index : m_vertices[from].edges) {
        if (MArrEdge& edge = m_edges[index]; edge.to == to || edge.from == to) {
            // Segments between the same two vertices share an edge: one in its direction adds 1,
            // one against it takes 1 off.
            edge.weight += edge.to == to ? 1 : -1;
            return;
        }
    }
    m_vertices[from].edges.push_back(m_edges.size());
    m_vertices[to].edges.push_back(m_edges.size());
    m_edges.push_back({from, to, direction});
}

void MSegmentArrangement::SortAround(size_t vertex)
{
    const auto outward = [&](size_t edge) {
        return m_edges[edge].from == vertex ? m_edges[edge].direction : -m_edges[edge].direction;
    };
    std::vector<size_t>& edges = m_vertices[vertex].edges;
    std::sort(edges.begin(), edges.end(),
              [&](size_t a, size_t b) { return Precedes(outward(a), outward(b)); });
}

void MSegmentArrangement::ComputeWindings()
{
    // Edges that have cancelled out stay for now: they change no winding, and they join what would otherwise
    // need a ray of its own.
    for (size_t vertex = 0; vertex < m_vertices.size(); ++vertex)
        SortAround(vertex);
    std::vector<size_t> pending;
    for (size_t seed = 0; seed < m_vertices.size(); ++seed) {
        if (m_vertices[seed].visited)
            continue;
        // One ray settles a whole connected group. Place 0 is the first edge counter-clockwise
        // from -x, and the ray gives the winding of the sector just before it.
        PropagateWinding(seed, 0, RayWinding(m_vertices[seed].point));
        for (pending = {seed}; !pending.empty();) {
            const size_t vertex = pending.back();
            pending.pop_back();
            for (const size_t index : m_vertices[vertex].edges) {
                const MArrEdge& edge = m_edges[index];
                const size_t next = edge.from == vertex ? edge.to : edge.from;
                if (m_vertices[next].visited)
                    continue;
                // The sector before an edge lies on the edge's left if it arrives at this vertex.
                // If it leaves, the sector lies on its right, where the winding is greater by the
                // weight.
                PropagateWinding(next, FindPlace(next, index),
                                 edge.winding + (edge.from == next ? edge.weight : 0));
                pending.push_back(next);
            }
        }
    }
}

int MSegmentArrangement::RayWinding(const Point& point) const
{
    int winding = 0;
    for (const size_t index : m_bands.at(BandOf(point.whole.y))) {
        const Segment& segment = m_segments[index];
        if (segment.GetLow(0) > point.whole.x)
            break;
        // A segment counts at its lower end but not at its upper one, so a ray through the joint
        // of two rising segments counts one of them. Segments end at whole heights, so the whole
        // part of y is enough.
        if (segment.GetLow(1) > point.whole.y || segment.GetHigh(1) <= point.whole.y)
            continue;
        const Step step = segment.GetStep();
        const Wide leftOfSegment = Wide{Cross(step, Between(segment.from, point.whole))} * point.denominator
                                   + Cross(step, point.part);
        // A clockwise ring counts as 1 inside: a rising segment to the left of the point adds 1, a
        // falling one takes 1 off.
        if (step.y > 0 ? leftOfSegment < 0 : leftOfSegment > 0)
            winding += step.y > 0 ? 1 : -1;
    }
    return winding;
}

void MSegmentArrangement::PropagateWinding(size_t vertex, size_t firstPlace, int winding)
{
    const std::vector<size_t>& edges = m_vertices[vertex].edges;
    m_vertices[vertex].visited = true;
    for (size_t turn = 0; turn < edges.size(); ++turn) {
        MArrEdge& edge = m_edges[edges[(firstPlace + turn) % edges.size()]];
        const bool leaves = edge.from == vertex;
        // The edge stores the winding on its left; its right has the weight on top. Going round a
        // vertex returns to the starting value only if as much weight arrives as leaves, so the
        // segments must form closed rings.
        edge.winding = leaves ? winding - edge.weight : winding;
        winding += leaves ? -edge.weight : edge.weight;
    }
}

size_t MSegmentArrangement::FindPlace(size_t vertex, size_t edge) const
{
    const std::vector<size_t>& edges = m_vertices[vertex].edges;
    return std::find(edges.begin(), edges.end(), edge) - edges.begin();
}

bool MSegmentArrangement::WalkRing(size_t start, MPointRing& ring)
{
    size_t index = start;
    do {
        MArrEdge& edge = m_edges[index];
        edge.walked = true;
        const auto& [whole, part, denominator] = m_vertices[edge.from].point;
        // The whole is rounded down, so a negative one with a part goes up by 1, which cuts
        // towards 0: -3 and 1/2 becomes -2.
        ring.Append({whole.x + (whole.x < 0 && part.x > 0), whole.y + (whole.y < 0 && part.y > 0)});
        const std::vector<size_t>& fan = m_vertices[edge.to].edges;
        // The next place counter-clockwise from the arriving edge is the sharpest turn to the
        // right.
        index = fan[(FindPlace(edge.to, index) + 1) % fan.size()];
        if (m_edges[index].from != edge.to)
            return false;
    } while (!m_edges[index].walked);
    // A walk that runs into an edge walked before, other than its start, has not closed.
    // BuildOutline() then drops the ring, and its edges stay walked, so none of them starts
    // another.
    return index == start;
}
