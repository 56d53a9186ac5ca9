/*
 * Keeps the contours of a layer with a box around them, and thins out, measures and moves them.
 * MergeClosePoints() and RemoveCollinear() only overwrite an unwanted point with a copy of its
 * predecessor; RemoveDuplicates() then drops the copies and the contours that became too short.
 * Adding widens the box, while a move measures it afresh from the moved points. Removal by scope
 * goes by the stored kind, so HolesOnly passes over contours whose kind is still unassigned.
 */
#include "contours/model/MContourSet.h"

#include "contours/model/PointMaps.h"

#include <utility>

namespace {

constexpr int kPointsOfLine = 2;
constexpr int kPointsOfPolygon = 3;

bool IsInScope(const MContourLoop& loop, ContourScope scope)
{
    return scope == ContourScope::All || loop.kind == ContourKind::Hole;
}

// The contour must have a point, which RemoveDuplicates() ensures by removing short ones first.
// One with an unassigned closure keeps its repeats. If all points of a closed contour are equal,
// none is left, because the last survivor is both front and back.
void DropRepeatedPoints(MContourLoop& loop)
{
    if (loop.closure != Closure::Open && !loop.IsClosed())
        return;
    std::vector<Vec2i>& points = loop.points;
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (loop.IsClosed() && points.front() == points.back())
        points.erase(points.begin());
}

/// In whole degrees, from 0 to 359. Only differences matter, so it counts from -x.
int Direction(Vec2i from, Vec2i to)
{
    const Vec2d step = Step(from, to);
    if (step.x == 0)
        return step.y < 0 ? 90 : step.y > 0 ? 270 : 180;
    // A step along -x gives 360, which the remainder turns into 0; a step along +x gives 180.
    return TruncateTo(std::atan2(step.y, step.x) * 180 / kPi + 180) % 360;
}

int Turn(Vec2i a, Vec2i b, Vec2i c)
{
    const int turn = std::abs(Direction(a, b) - Direction(b, c));
    return turn > 180 ? turn - 180 : turn;
}

} // namespace

void MContourSet::Clear()
{
    if (IsEmpty())
        return;
    m_loops.clear();
    m_extents = {};
}

void MContourSet::Add(MContourLoop loop)
{
    m_extents.AddPoints(loop.points);
    m_loops.push_front(std::move(loop));
}

void MContourSet::Append(MContourLoop loop)
{
    m_extents.AddPoints(loop.points);
    m_loops.push_back(std::move(loop));
}

void MContourSet::Append(MContourSet& other)
{
    std::move(other.m_loops.begin(), other.m_loops.end(), std::back_inserter(m_loops));
    // The move leaves hollow contours behind, so they go, and the box that described them is reset
    // with them.
    other.m_loops.clear();
    m_extents.Add(std::exchange(other.m_extents, {}));
}

bool MContourSet::AddSegmentChain(std::span<const Vec2i> segments)
{
    if (segments.empty() || segments.size() % 2 != 0)
        return false;
    MContourLoop loop{.closure = Closure::Closed};
    loop.points.reserve(segments.size() / 2 + 1);
    // The ends are not read, so each segment must start where the one before ends: AB, BC, CA
    // gives A, B, C, and then A again.
    for (size_t start = 0; start < segments.size(); start += 2)
        loop.points.push_back(segments[start]);
    loop.points.push_back(segments.front());
    Append(std::move(loop));
    return true;
}

void MContourSet::RemoveShort(int minimumPoints, ContourScope scope)
{
    std::erase_if(m_loops, [&](const MContourLoop& loop) {
        return IsInScope(loop, scope) && std::ssize(loop.points) < minimumPoints;
    });
}

void MContourSet::RemoveByLength(int64_t minimumLength, ContourScope scope)
{
    std::erase_if(m_loops, [&](const MContourLoop& loop) {
        return IsInScope(loop, scope) && LoopLength(loop) < minimumLength;
    });
}

void MContourSet::RemoveDuplicates(int minimumPoints)
{
    minimumPoints = std::max(minimumPoints, kPointsOfLine);
    RemoveShort(minimumPoints);
    for (MContourLoop& loop : m_loops)
        DropRepeatedPoints(loop);
    RemoveShort(minimumPoints);
}

void MContourSet::MergeClosePoints(int32_t distance)
{
    if (distance <= 0)
        return;
    RemoveShort(kPointsOfPolygon);
    for (MContourLoop& loop : m_loops) {
        Vec2i previous = loop.points.back();
        for (Vec2i& point : loop.points) {
            if (Length(point.As<double>() - previous.As<double>()) < distance)
                point = previous;
            // After a merge this is the place of the point kept, so a run of close points does not
            // collapse as a whole: with distance 10, x = 0, 6, 12 becomes 0, 0, 12.
            previous = point;
        }
    }
    RemoveDuplicates(kPointsOfPolygon);
}

void MContourSet::RemoveCollinear(int lowAngle, int highAngle)
{
    for (MContourLoop& loop : m_loops) {
        std::vector<Vec2i>& points = loop.points;
        for (size_t i = 2; i < points.size(); ++i) {
            const int turn = Turn(points[i - 2], points[i - 1], points[i]);
            // The copy makes the next turn count from the last corner kept. The first and last
            // points are never tested.
            if (turn <= lowAngle || turn >= highAngle)
                points[i - 1] = points[i - 2];
        }
    }
    RemoveDuplicates(kPointsOfLine);
}

void MContourSet::UpdateClockwiseFlags()
{
    for (MContourLoop& loop : m_loops) {
        if (loop.IsClosed())
            loop.winding = LoopIsClockwise(loop) ? Winding::Clockwise : Winding::CounterClockwise;
    }
}

void MContourSet::UpdateExtents()
{
    m_extents = {};
    for (const MContourLoop& loop : m_loops)
        m_extents.AddPoints(loop.points);
}

template <class Map>
void MContourSet::MapPoints(const Map& map)
{
    // Emptied first, because adding points can only widen the box.
    m_extents = {};
    for (MContourLoop& loop : m_loops)
        MapAndMeasure(loop.points, map, m_extents);
}

void MContourSet::Translate(Vec2i offset)
{
    MapPoints(Translation(offset));
}

void MContourSet::Rotate(Vec2i centre, float degrees)
{
    if (degrees == 0)
        return;
    MapPoints([rotate = Rotation(centre, degrees)](Vec2i point) {
        const Vec2d turned = rotate(point);
        return Vec2i{RoundTo(turned.x), RoundTo(turned.y)};
    });
}

void MContourSet::Scale(Vec2i centre, float factorX, float factorY)
{
    MapPoints(Scaling(centre, factorX, factorY));
}

void MContourSet::MirrorX(int32_t axis)
{
    // With axis = 100, x = 30 goes to 2 * 100 - 30 = 170, while y is scaled by 1 and stays.
    Scale({axis, 0}, -1, 1);
}

void MContourSet::MirrorY(int32_t axis)
{
    Scale({0, axis}, 1, -1);
}
