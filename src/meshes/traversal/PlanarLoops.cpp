#include "meshes/traversal/PlanarLoops.h"

#include <cstddef>

namespace {

constexpr double kStraight = 2;

/// Each round of the loop without a cut drops one more of these demands.
enum Round { kNeedsArea, kNeedsFreeDiagonal, kNeedsSharperNeighbours, kNeedsConvexCorner, kTakesAnything };

/// Whether the corner after `head` may be cut off in this round.
bool IsEar(const std::vector<MLoopNode>& loop, size_t head, size_t round)
{
    const auto at = [&](size_t offset) { return loop[(head + offset) % loop.size()].point; };
    const Vec2d before = at(loop.size() - 1), p = at(0), tip = at(1), q = at(2), after = at(3);

    const double measure = LoopTurnMeasure(p, tip, q);
    if (measure == 0 || round >= kTakesAnything)
        return true;
    if (measure > kStraight || (round <= kNeedsArea && measure == kStraight))
        return false;
    if (round > kNeedsSharperNeighbours)
        return true;

    const auto isSharper = [](double now, double was) { return now != 0 && now < was; };
    if (!isSharper(LoopTurnMeasure(before, p, q), LoopTurnMeasure(before, p, tip))
        || !isSharper(LoopTurnMeasure(p, q, after), LoopTurnMeasure(tip, q, after)))
        return false;
    if (round > kNeedsFreeDiagonal)
        return true;

    for (size_t offset = 3; offset + 1 < loop.size(); ++offset) {
        const Vec2d e = at(offset), f = at(offset + 1);
        if (e != p && e != q && f != p && f != q && LoopSegmentsCross(p, q, e, f))
            return false;
    }
    return true;
}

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
}
