#include "GlyphSolid.h"

#include <map>
#include <set>

// Strokes overlap, but a solid must not. So the rim of all the ink is traced on a grid, and the region
// within that rim is triangulated and raised.

namespace {

/// Micrometres, so that the tests of the triangulation are exact.
using Point = Vec2<int64_t>;
/// With the ink on its left.
using Outline = std::vector<Point>;
using Side = std::pair<size_t, size_t>;

constexpr double kMicrometres = 1000;
constexpr float kThickness = 1;
constexpr double kGridStep = 0.1;
/// Holds every glyph, and keeps the grid off the round numbers of the font.
constexpr Vec2d kGridOrigin{-0.537, -3.041};
constexpr int kGridSize = 145;
/// How far an outline may stray from the rim, in micrometres.
constexpr double kTolerance = 25;

double DistanceToSegment(Vec2d point, Vec2d from, Vec2d to)
{
    const Vec2d along = to - from;
    const double share = from == to ? 0 : std::clamp(Dot(point - from, along) / Dot(along, along), 0.0, 1.0);
    return Length(point - from - along * share);
}

Vec2d NodePosition(int node)
{
    return kGridOrigin + Vec2i{node % kGridSize, node / kGridSize}.As<double>() * kGridStep;
}

/// For each node of the grid, how far it lies within the ink.
std::vector<double> SampleInk(const std::vector<Stroke>& strokes)
{
    std::vector<double> depths(kGridSize * kGridSize, -kLargestDouble);
    for (const Stroke& stroke : strokes) {
        Vec2d previous = stroke.front();
        for (const Vec2d point : stroke) {
            for (int node = 0; node < std::ssize(depths); ++node)
                depths[node] = std::max(depths[node],
                                        kPenRadius - DistanceToSegment(NodePosition(node), previous, point));
            previous = point;
        }
    }
    return depths;
}

std::vector<Outline> TraceRims(const std::vector<double>& depths)
{
    // The rim crosses the grid between an inked node and a blank one.
    using Crossing = std::pair<int, int>;
    std::map<Crossing, Crossing> next;
    for (int cell = 0; cell + kGridSize + 1 < std::ssize(depths); ++cell) {
        const int nodes[] = {cell, cell + 1, cell + kGridSize + 1, cell + kGridSize};
        const auto node = [&](int corner) { return nodes[corner & 3]; };
        for (int last = 0; last < 4; ++last) {
            if (depths[node(last)] <= 0 || depths[node(last + 1)] > 0)
                continue;
            int first = last;
            while (depths[node(first - 1)] > 0)
                --first;
            next[{node(last), node(last + 1)}] = {node(first), node(first - 1)};
        }
    }
    std::vector<Outline> rims;
    while (!next.empty()) {
        Outline& rim = rims.emplace_back();
        for (auto link = next.extract(next.begin()); link; link = next.extract(link.mapped())) {
            const auto [inked, blank] = link.key();
            const double share = depths[inked] / (depths[inked] - depths[blank]);
            const Vec2d point = NodePosition(inked) * (1 - share) + NodePosition(blank) * share;
            rim.push_back({RoundTo(point.x * kMicrometres), RoundTo(point.y * kMicrometres)});
        }
    }
    return rims;
}

/// Appends the points from `first` up to `last` that the shape needs. `last` may be the end of the rim.
void Simplify(const Outline& rim, size_t first, size_t last, Outline& kept)
{
    size_t farthest = first;
    double distance = kTolerance;
    for (size_t i = first + 1; i < last; ++i) {
        const double candidate = DistanceToSegment(rim[i].As<double>(), rim[first].As<double>(),
                                                   rim[last % rim.size()].As<double>());
        if (candidate > distance) {
            distance = candidate;
            farthest = i;
        }
    }
    if (farthest == first) {
        kept.push_back(rim[first]);
        return;
    }
    Simplify(rim, first, farthest, kept);
    Simplify(rim, farthest, last, kept);
}

/// A plane region with holes.
class Region {
public:
    explicit Region(const std::vector<Outline>& rims)
    {
        for (const Outline& rim : rims) {
            const size_t first = m_points.size();
            Simplify(rim, 0, rim.size(), m_points);
            for (size_t i = first; i < m_points.size(); ++i)
                m_border.emplace_back(i, i + 1 < m_points.size() ? i + 1 : first);
        }
    }

    [[nodiscard]] const std::vector<Point>& GetPoints() const { return m_points; }
    [[nodiscard]] const std::vector<Side>& GetBorder() const { return m_border; }

    /// Counter-clockwise. Behind each directed side lies the smallest triangle that the sides close.
    [[nodiscard]] std::vector<std::array<size_t, 3>> Triangulate() const
    {
        std::set<Side> sides(m_border.begin(), m_border.end());
        for (const auto& [a, b] : FindDiagonals())
            sides.insert({{a, b}, {b, a}});
        std::vector<std::array<size_t, 3>> triangles;
        for (const auto& [a, b] : sides) {
            size_t apex = a;
            for (size_t c = 0; c < m_points.size(); ++c) {
                if (Area(a, b, c) > 0 && sides.contains({b, c}) && sides.contains({c, a})
                    && (apex == a || Area(a, b, c) < Area(a, b, apex)))
                    apex = c;
            }
            if (a < b && a < apex)
                triangles.push_back({a, b, apex});
        }
        return triangles;
    }

private:
    /// Doubled, and positive when the corners run counter-clockwise.
    [[nodiscard]] int64_t Area(size_t a, size_t b, size_t c) const
    {
        return Cross(m_points[b] - m_points[a], m_points[c] - m_points[a]);
    }

    /// Whether a side crosses the diagonal, starts within it or is the same line.
    [[nodiscard]] bool Blocks(Side side, Side diagonal) const
    {
        const auto [a, b] = diagonal;
        const auto [c, d] = side;
        return (Area(a, b, c) * Area(a, b, d) < 0 && Area(c, d, a) * Area(c, d, b) < 0)
               || (Area(a, b, c) == 0 && Dot(m_points[a] - m_points[c], m_points[b] - m_points[c]) < 0)
               || std::minmax(a, b) == std::minmax(c, d);
    }

    [[nodiscard]] bool ContainsMiddleOf(Side diagonal) const
    {
        const Point middle = m_points[diagonal.first] + m_points[diagonal.second];
        bool inside = false;
        for (const auto& [first, second] : m_border) {
            const Point from = m_points[first] * 2 - middle;
            const Point to = m_points[second] * 2 - middle;
            if ((from.y > 0) != (to.y > 0) && (Cross(from, to) > 0) == (to.y > 0))
                inside = !inside;
        }
        return inside;
    }

    /// As many as fit without crossing, the shortest first.
    [[nodiscard]] std::vector<Side> FindDiagonals() const
    {
        std::multimap<int64_t, Side> candidates;
        for (size_t a = 0; a < m_points.size(); ++a) {
            for (size_t b = 0; b < a; ++b)
                candidates.emplace(Dot(m_points[b] - m_points[a], m_points[b] - m_points[a]), Side{a, b});
        }
        std::vector<Side> sides = m_border;
        for (const auto& candidate : candidates) {
            const Side diagonal = candidate.second;
            if (std::none_of(sides.begin(), sides.end(), [&](Side side) { return Blocks(side, diagonal); })
                && ContainsMiddleOf(diagonal))
                sides.push_back(diagonal);
        }
        return {sides.begin() + std::ssize(m_border), sides.end()};
    }

    std::vector<Point> m_points;
    std::vector<Side> m_border;
};

} // namespace

std::vector<Facet> MakeGlyphSolid(const std::vector<Stroke>& strokes)
{
    const Region region(TraceRims(SampleInk(strokes)));
    const std::vector<Point>& points = region.GetPoints();
    const int64_t left =
        std::min_element(points.begin(), points.end(), [](Point a, Point b) { return a.x < b.x; })->x;
    const auto vertex = [&](size_t index, float z) {
        const Vec2f point = ((points[index] - Point{left, 0}).As<double>() / kMicrometres).As<float>();
        return Vec3f{point.x, point.y, z};
    };

    std::vector<Facet> facets;
    for (const auto& [a, b, c] : region.Triangulate()) {
        facets.push_back({vertex(a, kThickness), vertex(b, kThickness), vertex(c, kThickness)});
        facets.push_back({vertex(c, 0), vertex(b, 0), vertex(a, 0)});
    }
    for (const auto& [a, b] : region.GetBorder()) {
        facets.push_back({vertex(a, 0), vertex(b, 0), vertex(b, kThickness)});
        facets.push_back({vertex(a, 0), vertex(b, kThickness), vertex(a, kThickness)});
    }
    return facets;
}
