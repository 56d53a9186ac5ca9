#include "meshes/traversal/PlanarLoops.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

constexpr double kStraight = 2;

/// Each round of the loop without a cut drops one more of these demands.
enum Round { kNeedsArea, kNeedsFreeDiagonal, kNeedsSharperNeighbours, kNeedsConvexCorner, kTakesAnything };

/// What the corners alone say of an ear in this round; only a free diagonal can settle the rest.
enum class Verdict { Ear, NoEar, IfDiagonalIsFree };

Verdict JudgeCorners(Vec2d before, Vec2d p, Vec2d tip, Vec2d q, Vec2d after, size_t round)
{
    const double measure = LoopTurnMeasure(p, tip, q);
    if (measure == 0 || round >= kTakesAnything)
        return Verdict::Ear;
    if (measure > kStraight || (round <= kNeedsArea && measure == kStraight))
        return Verdict::NoEar;
    if (round > kNeedsSharperNeighbours)
        return Verdict::Ear;

    const auto isSharper = [](double now, double was) { return now != 0 && now < was; };
    if (!isSharper(LoopTurnMeasure(before, p, q), LoopTurnMeasure(before, p, tip))
        || !isSharper(LoopTurnMeasure(p, q, after), LoopTurnMeasure(tip, q, after)))
        return Verdict::NoEar;
    return round > kNeedsFreeDiagonal ? Verdict::Ear : Verdict::IfDiagonalIsFree;
}

/// Whether the corner after `head` of a small loop may be cut off in this round.
bool IsEar(const std::vector<MLoopNode>& loop, size_t head, size_t round)
{
    const auto at = [&](size_t offset) { return loop[(head + offset) % loop.size()].point; };
    const Vec2d p = at(0), q = at(2);
    const Verdict verdict = JudgeCorners(at(loop.size() - 1), p, at(1), q, at(3), round);
    if (verdict != Verdict::IfDiagonalIsFree)
        return verdict == Verdict::Ear;
    for (size_t offset = 3; offset + 1 < loop.size(); ++offset) {
        const Vec2d e = at(offset), f = at(offset + 1);
        if (e != p && e != q && f != p && f != q && LoopSegmentsCross(p, q, e, f))
            return false;
    }
    return true;
}

/// The nodes that are left of a large loop, in a circle, with its edges in a grid of cells. A diagonal meets
/// only the edges in the cells that it passes, so a large loop is not searched whole for every ear.
class MEarRing {
public:
    explicit MEarRing(const std::vector<MLoopNode>& loop)
        : m_loop(loop)
        , m_next(loop.size())
        , m_previous(loop.size())
        , m_alive(loop.size(), 1)
        , m_count(loop.size())
    {
        for (size_t node = 0; node < loop.size(); ++node) {
            m_next[node] = (node + 1) % loop.size();
            m_previous[m_next[node]] = node;
        }
        BuildGrid();
    }

    [[nodiscard]] size_t GetCount() const { return m_count; }
    [[nodiscard]] size_t Next(size_t node) const { return m_next[node]; }
    [[nodiscard]] bool IsAlive(size_t node) const { return m_alive[node] != 0; }

    /// Whether the corner after `head` may be cut off in this round.
    [[nodiscard]] bool IsEar(size_t head, size_t round) const
    {
        const size_t before = m_previous[head], tip = m_next[head], q = m_next[tip], after = m_next[q];
        const auto at = [&](size_t node) { return m_loop[node].point; };
        const Verdict verdict = JudgeCorners(at(before), at(head), at(tip), at(q), at(after), round);
        if (verdict != Verdict::IfDiagonalIsFree)
            return verdict == Verdict::Ear;
        return IsFreeDiagonal(before, head, tip, q);
    }

    /// Takes the node out; its neighbours are joined by a new edge.
    void Cut(size_t tip)
    {
        const size_t p = m_previous[tip], q = m_next[tip];
        RemoveEdge(p, tip);
        RemoveEdge(tip, q);
        m_next[p] = q;
        m_previous[q] = p;
        m_alive[tip] = 0;
        --m_count;
        AddEdge(p, q);
    }

private:
    using Edge = std::pair<size_t, size_t>;

    /// Whether the diagonal from p to q crosses no edge but the four that meet its ends. Edges with an end
    /// where p or q lies do not count.
    [[nodiscard]] bool IsFreeDiagonal(size_t before, size_t p, size_t tip, size_t q) const
    {
        const Vec2d from = m_loop[p].point, to = m_loop[q].point;
        const auto crosses = [&](size_t start, size_t end) {
            const Vec2d e = m_loop[start].point, f = m_loop[end].point;
            return e != from && e != to && f != from && f != to && LoopSegmentsCross(from, to, e, f);
        };
        bool isFree = true;
        ForCellsOf(from, to, [&](std::vector<Edge>& cell) {
            for (const auto& [start, end] : cell) {
                const bool meetsEnds = start == before || start == p || start == tip || start == q;
                isFree = isFree && (meetsEnds || !crosses(start, end));
            }
            return isFree;
        });
        return isFree;
    }

    void BuildGrid()
    {
        Vec2d max{-INFINITY, -INFINITY};
        for (const MLoopNode& node : m_loop) {
            m_min = {std::min(m_min.x, node.point.x), std::min(m_min.y, node.point.y)};
            max = {std::max(max.x, node.point.x), std::max(max.y, node.point.y)};
        }
        // About one cell for each node.
        m_size = static_cast<size_t>(std::ceil(std::sqrt(static_cast<double>(m_loop.size()))));
        m_cellSize = {std::max((max.x - m_min.x) / static_cast<double>(m_size), 1.0),
                      std::max((max.y - m_min.y) / static_cast<double>(m_size), 1.0)};
        m_cells.resize(m_size * m_size);
        for (size_t node = 0; node < m_loop.size(); ++node)
            AddEdge(node, m_next[node]);
    }

    /// Calls `visit` for every cell that the segment passes, and a cell more all round, so that two segments
    /// that meet share a cell whatever the rounding; it stops when `visit` returns false.
    template <class Visit>
    void ForCellsOf(Vec2d a, Vec2d b, const Visit& visit) const
    {
        const Vec2d from{(a.x - m_min.x) / m_cellSize.x, (a.y - m_min.y) / m_cellSize.y};
        const Vec2d to{(b.x - m_min.x) / m_cellSize.x, (b.y - m_min.y) / m_cellSize.y};
        const auto clampCell = [&](double cell) {
            return static_cast<size_t>(std::clamp(cell, 0.0, static_cast<double>(m_size - 1)));
        };
        const double left = std::min(from.x, to.x), right = std::max(from.x, to.x);
        const auto yAt = [&](double x) {
            return to.x == from.x ? from.y : from.y + (to.y - from.y) * (x - from.x) / (to.x - from.x);
        };
        const size_t firstColumn = clampCell(std::floor(left) - 1),
                     lastColumn = clampCell(std::floor(right) + 1);
        for (size_t column = firstColumn; column <= lastColumn; ++column) {
            const double x0 = std::clamp(static_cast<double>(column), left, right);
            const double x1 = std::clamp(static_cast<double>(column + 1), left, right);
            double low = std::min(yAt(x0), yAt(x1)), high = std::max(yAt(x0), yAt(x1));
            if (to.x == from.x) {
                low = std::min(from.y, to.y);
                high = std::max(from.y, to.y);
            }
            const size_t firstRow = clampCell(std::floor(low) - 1), lastRow = clampCell(std::floor(high) + 1);
            for (size_t row = firstRow; row <= lastRow; ++row) {
                if (!visit(const_cast<std::vector<Edge>&>(m_cells[row * m_size + column])))
                    return;
            }
        }
    }

    void AddEdge(size_t start, size_t end)
    {
        ForCellsOf(m_loop[start].point, m_loop[end].point, [&](std::vector<Edge>& cell) {
            cell.emplace_back(start, end);
            return true;
        });
    }

    void RemoveEdge(size_t start, size_t end)
    {
        ForCellsOf(m_loop[start].point, m_loop[end].point, [&](std::vector<Edge>& cell) {
            const auto found = std::find(cell.begin(), cell.end(), Edge{start, end});
            if (found != cell.end()) {
                *found = cell.back();
                cell.pop_back();
            }
            return true;
        });
    }

    const std::vector<MLoopNode>& m_loop;
    std::vector<size_t> m_next;
    std::vector<size_t> m_previous;
    std::vector<uint8_t> m_alive;
    size_t m_count;
    /// The edges that each cell holds, by their start and end nodes.
    std::vector<std::vector<Edge>> m_cells;
    size_t m_size = 0;
    Vec2d m_min{INFINITY, INFINITY};
    Vec2d m_cellSize;
};

} // namespace

double LoopTurnMeasure(Vec2d previous, Vec2d corner, Vec2d next)
{
    const Vec2d in = corner - previous;
    const Vec2d out = next - corner;
    const double turn = Cross(in, out);
    // Decided exactly, since the callers compare with 0 and 2.
    if (turn == 0)
        return Dot(in, out) > 0 ? kStraight : 0;
    const double cosine = Dot(in, out) / std::sqrt(Dot(in, in) * Dot(out, out));
    return turn < 0 ? 1 + cosine : 3 - cosine;
}

bool LoopSegmentsCross(Vec2d a, Vec2d b, Vec2d e, Vec2d f)
{
    const double denominator = Cross(b - a, f - e);
    const auto isWithin = [&](double numerator) {
        return numerator >= std::min(denominator, 0.0) && numerator <= std::max(denominator, 0.0);
    };
    return denominator != 0 && isWithin(Cross(f - e, a - e)) && isWithin(Cross(b - a, a - e));
}

void TriangulateRing(std::vector<MLoopNode>& loop, std::vector<VertexTriple>& triangles)
{
    // Up to this size, a grid costs more than testing each diagonal against the whole loop.
    constexpr size_t kFewNodes = 256;
    if (loop.size() <= kFewNodes) {
        size_t head = 0;
        while (loop.size() > 2) {
            const size_t count = loop.size();
            for (size_t attempt = 0; count > 3 && !IsEar(loop, head, attempt / count); ++attempt)
                head = (head + 1) % count;
            const size_t tip = (head + 1) % count;
            triangles.push_back({loop[head].vertex, loop[tip].vertex, loop[(tip + 1) % count].vertex});
            loop.erase(loop.begin() + static_cast<ptrdiff_t>(tip));
            if (tip < head)
                --head;
        }
        return;
    }
    MEarRing ring(loop);
    size_t head = 0;
    while (ring.GetCount() > 2) {
        const size_t count = ring.GetCount();
        for (size_t attempt = 0; count > 3 && !ring.IsEar(head, attempt / count); ++attempt)
            head = ring.Next(head);
        const size_t tip = ring.Next(head);
        triangles.push_back({loop[head].vertex, loop[tip].vertex, loop[ring.Next(tip)].vertex});
        ring.Cut(tip);
    }
    // The two nodes that are left stay, in their order.
    std::vector<MLoopNode> left;
    for (size_t node = 0; node < loop.size(); ++node) {
        if (ring.IsAlive(node))
            left.push_back(loop[node]);
    }
    loop = std::move(left);
}
