/*
 * Finds the straight or circular stretch of a point chain around a given point. Both searches
 * start from one segment, chosen by GetSegment(), and extend it in both directions through Step(),
 * which hides whether the chain is closed. A straight run grows while the direction holds. An arc
 * grows in ArcGrower, which scores the next point at each end, takes the better one, refits plane
 * and circle, and finally judges the whole arc. The index passed in must be that of an existing
 * point.
 */
#include "scene/picking/MPointChain.h"

#include "core/geometry/MCircleFitSums.h"
#include "core/geometry/MPlaneFitSums.h"
#include "core/geometry/Segments.h"
#include "core/geometry/Triangles.h"

#include <utility>

namespace {

constexpr double kNoScore = kLargestDouble;

/// In radians; 0 when either has no length.
double AngleOf(Vec3f first, Vec3f second)
{
    // Unlike an arc cosine, this stays accurate for the very small angles that are compared here.
    return std::atan2(Length(Cross(first.As<double>(), second.As<double>())),
                      Dot(first.As<double>(), second.As<double>()));
}

/// Takes the points next to an arc, one at a time and the better end first, for as long as they fit its
/// circle.
class ArcGrower {
public:
    ArcGrower(const MPointChain& chain, int back, int front)
        : m_chain(chain)
        , m_ends{{back, -1}, {front, 1}}
        , m_arc{.points{chain.points[back], chain.points[front]}}
    {
    }

    std::optional<MPointChain::Arc> Grow()
    {
        constexpr double kFirstThreshold = 0.2;
        double threshold = kFirstThreshold;
        // The count is that of the points in the arc. Stopping at the size of the chain keeps a
        // closed one from taking a point twice.
        for (int count = 2; count < m_chain.GetCount(); ++count) {
            const double scores[] = {Score(m_ends[0]), Score(m_ends[1])};
            // The lower score is the better one; a tie goes to the back end.
            const int side = scores[0] > scores[1];
            if (scores[side] > threshold)
                break;
            // A running mean that can only tighten: the third point scores 0 and brings 0.2 down
            // to (0 + 0.2 * 1) / 2 = 0.1, and a score of 0.04 then gives (0.04 + 0.1 * 2) / 3 =
            // 0.08.
            threshold = std::min(threshold, (scores[side] + threshold * (count - 1)) / count);
            if (!Take(m_ends[side]))
                return std::nullopt;
        }
        return IsConvincing() ? std::optional(m_arc) : std::nullopt;
    }

private:
    struct End {
        int index;
        int direction;
        /// The largest distance from the plane so far.
        double residual = 0;
    };

    double Score(End& end) const
    {
        constexpr double kMostRelativeResidual = 0.05;
        constexpr double kMostResidual = 0.5 * kUnitsPerMillimetre;
        const std::optional<int> next = m_chain.Step(end.index, end.direction);
        if (!next)
            return kNoScore;
        const std::vector<Vec3f>& grown = m_arc.points;
        const Vec3f candidate = m_chain.points[*next];
        // Two points define no circle yet, so any third point will do that is not in line with
        // them.
        if (grown.size() == 2)
            return TriangleCentroidNormal(grown[0], grown[1], candidate).normal == Vec3f{} ? kNoScore : 0;

        // The comparison point lies a fifth of the arc inwards from the same end, as a direct
        // neighbour would give a short, noisy chord. With 10 points, the back end uses index 2 and
        // the front end index 7.
        const size_t inwards = grown.size() / 5;
        const Vec3f compared = grown[end.direction < 0 ? inwards : grown.size() - 1 - inwards];
        if (candidate == compared)
            return kNoScore;
        // The maximum is kept even if the point is not taken, so an end that has left the plane
        // stays barred until RefitPlane() resets both ends.
        end.residual = std::max(end.residual, GetPlaneDistance(candidate));
        // The relative limit decides below a radius of 10 mm, the fixed half millimetre above it.
        if (end.residual >= std::min(kMostRelativeResidual * m_arc.radius, kMostResidual))
            return kNoScore;
        // The centre of a circle lies on the perpendicular bisector of every chord; this is how
        // far it is off. With radius 10, an offset of 0.5 and a candidate 10.3 from the centre,
        // the score is (0.5 + 0.3) / 20 = 0.04.
        const double offBisector =
            std::abs(Dot(m_arc.centre - (candidate + compared) / 2.0f, Normalized(candidate - compared)));
        return (offBisector + std::abs(Distance3D(candidate, m_arc.centre) - m_arc.radius))
               / (2 * m_arc.radius);
    }

    bool Take(End& end)
    {
        constexpr double kLargestRadius = 1e20;
        std::vector<Vec3f>& grown = m_arc.points;
        const size_t countBefore = grown.size();
        // Step() cannot come back empty here, since Score() has refused an end without a next
        // point.
        end.index = *m_chain.Step(end.index, end.direction);
        const Vec3f point = m_chain.points[end.index];
        grown.insert(end.direction < 0 ? grown.begin() : grown.end(), point);

        // The plane is refitted when the arc reaches 3, 4, 5, 11, 21 and so on points; in between,
        // a point only joins the circle sums in the current frame. The first call always refits,
        // so the frame exists before it is used.
        if (countBefore <= 4 || countBefore % 10 == 0)
            RefitPlane();
        else
            m_circleSums.Add(ToFrame(point).XY());
        const MCircle2D circle = m_circleSums.Solve();
        // Written as a negation so that a NaN radius is refused as well.
        if (!(circle.radius <= kLargestRadius))
            return false;
        m_arc.radius = static_cast<float>(circle.radius);
        m_arc.centre =
            (m_origin + m_plane.FromNormalFrame({circle.centre.x, circle.centre.y, ToFrame(point).z}))
                .As<float>();
        return true;
    }

    void RefitPlane()
    {
        const std::vector<Vec3f>& grown = m_arc.points;
        // The sums cannot describe a plane through their origin, so that is put well beside the arc.
        if (grown.size() == 3)
            m_origin = grown[0].As<double>()
                       - TriangleCentroidNormal(grown[0], grown[1], grown[2]).normal.As<double>()
                             * kUnitsPerMillimetre;
        MPlaneFitSums sums;
        for (const Vec3f point : grown)
            sums.Add(point.As<double>() - m_origin);
        m_plane = sums.Solve();
        m_arc.normal = m_plane.GetNormal().As<float>();

        double residual = 0;
        // The old sums were made in the frame of the previous plane and cannot be mixed with the
        // new one.
        m_circleSums.Reset();
        for (const Vec3f point : grown) {
            residual = std::max(residual, GetPlaneDistance(point));
            m_circleSums.Add(ToFrame(point).XY());
        }
        m_ends[0].residual = m_ends[1].residual = residual;
    }

    bool IsConvincing() const
    {
        // In radians.
        constexpr double kLongestSegment = 0.6;
        constexpr double kShortestArc = 0.43;
        constexpr double kLeastBend = 0.05;
        const std::vector<Vec3f>& p = m_arc.points;
        double total = 0;
        double run = 0;
        double longestRun = 0;
        for (size_t i = 1; i < p.size(); ++i) {
            const double length = Distance3D(p[i - 1], p[i]);
            // Refuses coarse polygons: the side of a hexagon equals its radius and is too long.
            if (length > kLongestSegment * m_arc.radius)
                return false;
            // With two equal segments, the angle to the chord across both is half the turn between
            // them, so 0.05 means a turn of 0.1.
            if (i > 1 && AngleOf(p[i] - p[i - 1], p[i] - p[i - 2]) >= kLeastBend)
                longestRun = std::max(longestRun, std::exchange(run, 0));
            run += length;
            total += length;
        }
        // Three points not in line always lie on some circle, so they prove nothing. At radius 10
        // the arc must be at least 4.3 long.
        return p.size() > 3 && longestRun <= total / 2 && total >= kShortestArc * m_arc.radius;
    }

    Vec3d ToFrame(Vec3f point) const { return m_plane.ToNormalFrame(point.As<double>() - m_origin); }
    double GetPlaneDistance(Vec3f point) const
    {
        return std::abs(m_plane.SignedDistance(point.As<double>() - m_origin));
    }

    const MPointChain& m_chain;
    End m_ends[2];
    MPointChain::Arc m_arc;
    Vec3d m_origin;
    MPlaneCoeffs m_plane;
    MCircleFitSums m_circleSums;
};

/// The segment from that point on; at the end of a chain, the one before it.
std::pair<int, int> GetSegment(const MPointChain& chain, int index)
{
    // In an open chain of 5 points, index 4 gives {3, 4}; in a closed one it gives {4, 0}. A
    // single point gives {0, 0}.
    if (const std::optional<int> next = chain.Step(index, 1))
        return {index, *next};
    return {chain.Step(index, -1).value_or(index), index};
}

} // namespace

std::optional<int> MPointChain::Step(int index, int direction) const
{
    index += direction;
    // Adding the count first keeps the remainder from being negative: with 5 points, one step back
    // from 0 gives (-1 + 5) % 5 = 4.
    if (closed)
        return (index + GetCount()) % GetCount();
    return index >= 0 && index < GetCount() ? std::optional(index) : std::nullopt;
}

MPointChain::Run MPointChain::FindStraightRun(int index) const
{
    constexpr double kMostBend = 0.035;
    // The segment already holds two points. Both directions share the rest, so a closed chain is
    // not walked round more than once.
    int stepsLeft = GetCount() - 2;
    const auto extend = [&](int& end, int other, int direction) {
        for (std::optional<int> next; stepsLeft > 0 && (next = Step(end, direction));
             --stepsLeft, end = *next) {
            // The next segment is compared with the whole run so far, not with the last segment,
            // so a gentle curve adds up and ends the run. A repeated point gives angle 0 and is
            // passed over.
            if (AngleOf(points[*next] - points[end], points[end] - points[other]) >= kMostBend)
                break;
        }
    };
    auto [back, front] = GetSegment(*this, index);
    extend(front, back, 1);
    extend(back, front, -1);
    return {points[back], points[front]};
}

std::optional<MPointChain::Arc> MPointChain::GrowArc(int index) const
{
    const auto [back, front] = GetSegment(*this, index);
    return ArcGrower(*this, back, front).Grow();
}
