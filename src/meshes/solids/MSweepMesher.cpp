/*
 * Sweeps a circular ring along a path to make a tube mesh. Points are collected first; a build
 * then sets one ring at each path point, in the plane that halves the turn there, joins
 * neighbouring rings with triangles and caps the ends of an open path. Rounding, if wanted,
 * replaces corners by arcs in the stored path before the rings are made. TakeMesh() completes the
 * mesh and gives it away.
 */
#include "meshes/solids/MSweepMesher.h"

#include "core/object/NameCounters.h"
#include "core/text/Format.h"
#include "meshes/solids/Chords.h"
#include "meshes/traversal/PlanarLoops.h"

namespace {

/// Below this sine a turn is rounding noise, whose axis need not even be square to the path.
constexpr double kLeastTurnSine = 1e-9;

/// How the path turns at a point.
struct Turn {
    Vec3d in;
    Vec3d out;
    /// Of unit length and square to both directions.
    Vec3d axis;
    /// In radians; 0 for a full reversal too.
    double angle = 0;
};

Turn MeasureTurn(Vec3d incoming, Vec3d outgoing)
{
    Turn turn{Normalized(incoming), Normalized(outgoing)};
    turn.axis = Cross(turn.in, turn.out);
    // The arctangent of sine and cosine also gives turns beyond a right angle. Without a usable
    // turn, some axis square to the direction is chosen: (2, 1, 0) gives (-0.5, 1, 0), and a
    // direction with x = 0 gives the x axis.
    if (const double sine = Length(turn.axis); sine > kLeastTurnSine)
        turn.angle = std::atan2(sine, Dot(turn.in, turn.out));
    else
        turn.axis = turn.in.x != 0 ? Vec3d{-turn.in.y / turn.in.x, 1, 0} : Vec3d{1, 0, 0};
    turn.axis = Normalized(turn.axis);
    return turn;
}

/// The plane of a ring, which halves the turn.
struct Frame {
    Vec3d origin;
    /// Stretched, so that the wall keeps its distance from both segments.
    Vec3d mitreAxis;
    Vec3d bendAxis;
};

Frame MitreFrame(std::span<const Vec3d> path, size_t index, bool closed)
{
    const size_t count = path.size();
    const Vec3d point = path[index];
    Vec3d incoming = point - path[(index + count - 1) % count];
    Vec3d outgoing = path[(index + 1) % count] - point;
    // An open end has one segment, which stands in for the missing one, so the ring there is
    // square to it.
    if (!closed && index == 0)
        incoming = outgoing;
    if (!closed && index == count - 1)
        outgoing = incoming;
    // A path of one point has no direction; the axes stay zero and the ring shrinks to that point.
    if (incoming == Vec3d{} || outgoing == Vec3d{})
        return {point};

    const Turn turn = MeasureTurn(incoming, outgoing);
    // The mitre axis points to the outside of the bend. A right-angled turn stretches it by 1 /
    // cos(45°), about 1.41.
    return {point, Normalized(Cross(turn.in + turn.out, turn.axis)) / std::cos(turn.angle / 2), turn.axis};
}

/// Counter-clockwise as seen from the start of the path.
struct Ring {
    Vec3d origin;
    std::vector<MLoopNode> nodes;
};

Ring MakeRing(MTriangleMesh& mesh, const Frame& frame, double radius, int size)
{
    Ring ring{frame.origin};
    for (int k = 0; k < size; ++k) {
        const double angle = 2 * kPi * k / size;
        const Vec3d point =
            frame.origin + (frame.bendAxis * std::sin(angle) + frame.mitreAxis * std::cos(angle)) * radius;
        // The node keeps the exact x and y, while its vertex stands at the truncated position.
        ring.nodes.push_back({point.XY(), mesh.FindOrAddVertexAt(TruncatePoint(point))});
    }
    return ring;
}

/// The node of `to` that lies most nearly straight ahead of the first node of `from`.
size_t FindUntwistedStart(const MTriangleMesh& mesh, const Ring& from, const Ring& to)
{
    const Vec3d ahead = Normalized(to.origin - from.origin);
    const Vec3d first = mesh.GetPosition(from.nodes.front().vertex).As<double>();
    size_t start = 0;
    // This is the smallest positive normal double, not the most negative one: a node that does not
    // lie ahead cannot win, and without a winner node 0 stays.
    double best = std::numeric_limits<double>::min();
    for (size_t k = 0; k < to.nodes.size(); ++k) {
        const double agreement =
            Dot(ahead, Normalized(mesh.GetPosition(to.nodes[k].vertex).As<double>() - first));
        if (agreement > best) {
            best = agreement;
            start = k;
        }
    }
    return start;
}

void JoinRings(MTriangleMesh& mesh, const Ring& from, const Ring& to)
{
    const size_t size = from.nodes.size();
    const size_t start = FindUntwistedStart(mesh, from, to);
    const auto a = [&](size_t i) { return from.nodes[i % size].vertex; };
    const auto b = [&](size_t i) { return to.nodes[(start + i) % size].vertex; };
    // Both rings must have the same size. The two triangles of a step run along their shared edge
    // in opposite directions, so their windings agree. With size 8 and start 3, step 5 joins node
    // 5 to node 0.
    for (size_t i = 0; i < size; ++i) {
        mesh.AddTriangle(a(i), b(i), a(i + 1));
        mesh.AddTriangle(b(i + 1), a(i + 1), b(i));
    }
}

enum class Cap { Start, End };

void MakeCap(MTriangleMesh& mesh, Ring ring, Cap cap)
{
    std::vector<VertexTriple> triangles;
    TriangulateRing(ring.nodes, triangles);
    for (auto [a, b, c] : triangles) {
        // Both end rings run the same way round, so one cap is turned over for both to face
        // outwards.
        if (cap == Cap::End)
            std::swap(b, c);
        mesh.AddTriangle(a, b, c);
    }
}

/// The arc that takes the place of a corner, or the corner itself when it stays sharp.
std::vector<Vec3d> RoundCorner(Vec3d before, Vec3d corner, Vec3d after, int32_t bendRadius, int32_t tolerance)
{
    const double shorter = std::min(Length(corner - before), Length(after - corner));
    const Turn turn = MeasureTurn(corner - before, after - corner);
    if (shorter == 0 || turn.angle == 0 || bendRadius <= 0)
        return {corner};

    const double tangent = std::tan(turn.angle / 2);
    // The arc starts radius x tangent before the corner, and the limit keeps that within half the
    // shorter segment. For a right angle between segments of 100 or more, a bend radius of 80
    // becomes 50 if the shorter is exactly 100.
    const double radius = std::min<double>(bendRadius, shorter / (2 * tangent));
    // HalfChordAngle() needs a positive radius, so an arc whose radius truncates to 0 gets a
    // single step.
    const int32_t wholeRadius = TruncateTo(radius);
    const int stepCount =
        wholeRadius > 0 ? RoundTo(turn.angle / (2 * HalfChordAngle(wholeRadius, tolerance))) : 1;
    // The turn is less than half a chord's angle, so the corner stays sharp.
    if (stepCount == 0)
        return {corner};

    const Vec3d start = corner - turn.in * (radius * tangent);
    // Points from the start of the arc towards its centre.
    const Vec3d inward = Cross(turn.axis, turn.in);
    std::vector<Vec3d> arc;
    for (int step = 0; step <= stepCount; ++step) {
        const double angle = turn.angle * step / stepCount;
        arc.push_back(start + (turn.in * std::sin(angle) + inward * (1 - std::cos(angle))) * radius);
    }
    return arc;
}

} // namespace

void MSweepMesher::AddPathPoint(Vec3d point)
{
    if (m_path.empty() || m_path.back() != point)
        m_path.push_back(point);
}

void MSweepMesher::BuildTube(int32_t radius, int32_t tolerance)
{
    NewMesh();
    RemoveRepeatedPoints();
    // Chords in a quarter circle. A radius of 100 with tolerance 1 gives about 5.5, rounded to 6,
    // and so a ring of 4 x 6 + 4 = 28 nodes.
    const int quarter = radius > 0 ? RoundTo(kPi / (4 * HalfChordAngle(radius, tolerance))) : 1;
    if (!m_path.empty())
        SweepRings(radius, 4 * std::max(quarter, 1) + 4);
}

void MSweepMesher::BuildTubeWithCaps(int32_t radius, int32_t tolerance, int32_t bendRadius,
                                     int32_t arcTolerance)
{
    // Repeated points would give RoundCorners() segments without length. BuildTube() removes
    // repeats again, since rounding makes new points.
    RemoveRepeatedPoints();
    RoundCorners(bendRadius, arcTolerance);
    BuildTube(radius, tolerance);
}

std::unique_ptr<MTriangleMesh> MSweepMesher::TakeMesh()
{
    // Null when nothing has been built since the last call.
    if (m_mesh) {
        m_mesh->UpdateTopology();
        m_mesh->ComputeBounds();
        m_mesh->UpdateCorners();
    }
    return std::move(m_mesh);
}

void MSweepMesher::NewMesh()
{
    m_mesh = std::make_unique<MTriangleMesh>();
    // Just the low 16 bits go into the name, so 65536 would give 0.
    const auto number = static_cast<uint16_t>(TakeNameNumber(NameCounter::SweptMesh));
    m_mesh->SetName(Sprintf("sweep_%d.stl", number));
}

void MSweepMesher::RemoveRepeatedPoints()
{
    // Catches repeats that AddPathPoint() cannot see, such as a last point equal to the first; a
    // closed sweep joins those two by itself.
    m_path.erase(std::unique(m_path.begin(), m_path.end()), m_path.end());
    if (m_path.size() > 1 && m_path.back() == m_path.front())
        m_path.pop_back();
}

void MSweepMesher::RoundCorners(int32_t bendRadius, int32_t arcTolerance)
{
    // Each corner sees the arcs that have been made before it, so two arcs never meet in one point.
    std::vector<Vec3d> rounded;
    for (size_t i = 0; i < m_path.size(); ++i) {
        const bool isLast = i + 1 == m_path.size();
        if (m_path.size() < 3 || (!m_closed && (i == 0 || isLast))) {
            rounded.push_back(m_path[i]);
            continue;
        }
        // The first corner of a closed path has no arc before it yet and looks back to the
        // original last point; the last corner looks ahead to the start of the first arc.
        const Vec3d before = i == 0 ? m_path.back() : rounded.back();
        const Vec3d after = isLast ? rounded.front() : m_path[i + 1];
        const std::vector<Vec3d> arc = RoundCorner(before, m_path[i], after, bendRadius, arcTolerance);
        rounded.insert(rounded.end(), arc.begin(), arc.end());
    }
    m_path = std::move(rounded);
}

void MSweepMesher::SweepRings(int32_t radius, int ringSize)
{
    std::vector<Ring> rings;
    for (size_t i = 0; i < m_path.size(); ++i)
        rings.push_back(MakeRing(*m_mesh, MitreFrame(m_path, i, m_closed), radius, ringSize));
    // The path must not be empty, as the first and last rings are used here.
    if (!m_closed) {
        MakeCap(*m_mesh, rings.front(), Cap::Start);
        MakeCap(*m_mesh, rings.back(), Cap::End);
    }
    // Four rings take four joins when closed, the last leading back to the first, and three when
    // open.
    for (size_t i = 0; i < (m_closed ? rings.size() : rings.size() - 1); ++i)
        JoinRings(*m_mesh, rings[i], rings[(i + 1) % rings.size()]);
}
