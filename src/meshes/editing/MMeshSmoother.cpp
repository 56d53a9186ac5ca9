#include "meshes/editing/MMeshSmoother.h"

#include "core/feedback/MProgressMonitor.h"
#include "core/system/ParallelParts.h"
#include "meshes/MTriangleMesh.h"
#include "meshes/topology/MVertexFan.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr size_t kLargestRing = 100;
constexpr double kLeastWeight = 1.1920929e-5;
/// Of the lengths of two area normals: 2.220446e-13 when measured in millimetres.
constexpr double kLeastNormalProduct = 2220.446;

// Planning the moves

/// Two vertices that move at once, one in each lane, named by their places in the mesh's vertex order. The
/// second is no neighbour of the first, so that neither would have seen the other move. A vertex whose
/// predecessor is its neighbour moves alone, in both lanes.
struct VertexPair {
    std::array<uint32_t, 2> centres;
    std::array<uint8_t, 2> sizes;
    /// The larger size. Each ring is filled up to it with its centre, which adds nothing to the mean.
    uint8_t length;
};

/// The vertices that may move, in the order in which they do, with their rings. Vertices are named by their
/// places in the mesh's vertex order, so that a pass reads its positions nearly in sequence instead of all
/// over the mesh. Nothing of it changes from pass to pass.
struct MovePlan {
    /// The vertex at each place.
    std::vector<VertexId> order;
    std::vector<VertexPair> steps;
    /// Pair k of a step holds the k-th neighbours of its two vertices.
    std::vector<uint32_t> neighbours;
    size_t vertexCount = 0;
};

/// Fans up to this size are walked over a copy of their corners; larger ones take the mesh's own walk.
constexpr size_t kLargestCopiedFan = 64;
static_assert(kLargestCopiedFan <= kLargestRing);

/// The ring of a vertex whose first triangle lies in a closed fan of at most kLargestRing triangles that
/// joins only by regular edges, as WalkVertexFan() finds it; empty for any other vertex.
std::span<const VertexId> FindClosedRing(const MTriangleMesh& mesh, VertexId centre,
                                         std::array<VertexId, kLargestRing>& ring, MVertexFan& fan)
{
    const std::span<const TriangleId> triangles = mesh.GetTrianglesAt(centre);
    if (triangles.size() <= 2)
        return {};
    if (triangles.size() > kLargestCopiedFan) {
        if (!WalkVertexFan(mesh, centre, triangles.front(), fan) || fan.ring.size() > kLargestRing)
            return {};
        std::copy(fan.ring.begin(), fan.ring.end(), ring.begin());
        return {ring.data(), fan.ring.size()};
    }

    // Triangle i runs from the centre to ahead[i] and comes back from behind[i].
    std::array<VertexId, kLargestCopiedFan> ahead;
    std::array<VertexId, kLargestCopiedFan> behind;
    for (size_t i = 0; i < triangles.size(); ++i) {
        const MMeshTriangle& triangle = mesh.GetTriangle(triangles[i]);
        const int corner = triangle.FindVertexIndex(centre);
        ahead[i] = triangle[NextCorner(corner)];
        behind[i] = triangle[PreviousCorner(corner)];
    }
    // Across the edge to the last ring vertex lies the one triangle that runs out along it, as long as just
    // one other comes back along it.
    size_t size = 0;
    ring[size++] = ahead[0];
    for (VertexId last = behind[0];;) {
        size_t outward = 0;
        size_t next = 0;
        size_t inward = 0;
        for (size_t i = 0; i < triangles.size(); ++i) {
            const bool out = ahead[i] == last;
            outward += out;
            next = out ? i : next;
            inward += behind[i] == last;
        }
        if (outward != 1 || inward != 1)
            return {};
        // The walk cannot come round without meeting its first triangle again, since the edge to each
        // triangle has just one triangle on its other side; so it takes no more steps than there are.
        if (next == 0)
            return {ring.data(), size};
        ring[size++] = last;
        last = behind[next];
    }
}

/// The rings of all vertices by id, their neighbours named by place.
struct RingsById {
    std::vector<uint32_t> neighbours;
    std::vector<size_t> firsts;
    std::vector<uint8_t> sizes;

    [[nodiscard]] std::span<const uint32_t> Get(VertexId vertex) const
    {
        return std::span(neighbours).subspan(firsts[vertex], sizes[vertex]);
    }
};

RingsById FindRings(const MTriangleMesh& mesh, std::span<const VertexId> order)
{
    std::vector<uint32_t> places(order.size());
    for (uint32_t place = 0; place < order.size(); ++place)
        places[order[place]] = place;

    // In the order of the ids, in which neighbouring vertices and triangles lie close together. Each part of
    // the vertices finds its rings on its own, and the parts are then put together in order.
    constexpr size_t kGrain = 1 << 14;
    RingsById rings;
    rings.firsts.resize(order.size());
    rings.sizes.resize(order.size());
    std::vector<std::vector<uint32_t>> parts((order.size() + kGrain - 1) / kGrain);
    ParallelParts::ForEach(order.size(), kGrain, [&](size_t first, size_t last) {
        std::vector<uint32_t>& neighbours = parts[first / kGrain];
        std::array<VertexId, kLargestRing> ring;
        MVertexFan fan;
        for (size_t vertex = first; vertex < last; ++vertex) {
            rings.firsts[vertex] = neighbours.size();
            const std::span<const VertexId> found =
                FindClosedRing(mesh, static_cast<VertexId>(vertex), ring, fan);
            rings.sizes[vertex] = static_cast<uint8_t>(found.size());
            for (const VertexId neighbour : found)
                neighbours.push_back(places[neighbour]);
        }
    });
    std::vector<size_t> partStarts(parts.size() + 1);
    for (size_t part = 0; part < parts.size(); ++part)
        partStarts[part + 1] = partStarts[part] + parts[part].size();
    rings.neighbours.resize(partStarts.back());
    ParallelParts::ForEach(parts.size(), 1, [&](size_t part, size_t) {
        std::copy(parts[part].begin(), parts[part].end(), rings.neighbours.begin() + partStarts[part]);
        const size_t last = std::min((part + 1) * kGrain, order.size());
        for (size_t vertex = part * kGrain; vertex < last; ++vertex)
            rings.firsts[vertex] += partStarts[part];
    });
    return rings;
}

MovePlan PlanMoves(const MTriangleMesh& mesh)
{
    MovePlan plan;
    plan.order = mesh.GetVertexOrder();
    const RingsById rings = FindRings(mesh, plan.order);

    plan.neighbours.reserve(2 * rings.neighbours.size());
    const auto addStep = [&](uint32_t first, uint32_t second) {
        const std::array<uint32_t, 2> centres{first, second};
        const std::array<std::span<const uint32_t>, 2> lanes{rings.Get(plan.order[first]),
                                                             rings.Get(plan.order[second])};
        const VertexPair& step =
            plan.steps.emplace_back(VertexPair{centres,
                                               {uint8_t(lanes[0].size()), uint8_t(lanes[1].size())},
                                               uint8_t(std::max(lanes[0].size(), lanes[1].size()))});
        const size_t start = plan.neighbours.size();
        plan.neighbours.resize(start + 2 * size_t{step.length});
        uint32_t* neighbours = plan.neighbours.data() + start;
        for (size_t lane = 0; lane < 2; ++lane) {
            for (size_t k = 0; k < lanes[lane].size(); ++k)
                neighbours[2 * k + lane] = lanes[lane][k];
            for (size_t k = lanes[lane].size(); k < step.length; ++k)
                neighbours[2 * k + lane] = centres[lane];
        }
        plan.vertexCount += first == second ? 1 : 2;
    };
    std::optional<uint32_t> waiting;
    for (uint32_t place = 0; place < plan.order.size(); ++place) {
        const std::span<const uint32_t> ring = rings.Get(plan.order[place]);
        if (ring.empty())
            continue;
        if (!waiting) {
            waiting = place;
        } else if (std::find(ring.begin(), ring.end(), *waiting) == ring.end()) {
            addStep(*waiting, place);
            waiting.reset();
        } else {
            addStep(*waiting, *waiting);
            waiting = place;
        }
    }
    if (waiting)
        addStep(*waiting, *waiting);
    return plan;
}

// Moving vertices

/// Two doubles that are worked on together. Each lane takes exactly the steps that a single double would, so
/// that the results are those of plain arithmetic. A mask is a pair whose lanes have all bits set or none.
using Pair = double __attribute__((vector_size(16)));

Pair Twice(double value)
{
    return Pair{value, value};
}

#ifdef __SSE2__
Pair SquareRoot(Pair value)
{
    return _mm_sqrt_pd(value);
}
Pair IsAbove(Pair a, Pair b)
{
    return _mm_cmpgt_pd(a, b);
}
Pair IsAtLeast(Pair a, Pair b)
{
    return _mm_cmpge_pd(a, b);
}
Pair And(Pair a, Pair b)
{
    return _mm_and_pd(a, b);
}
Pair Or(Pair a, Pair b)
{
    return _mm_or_pd(a, b);
}
/// Bit i for lane i.
int MaskBits(Pair mask)
{
    return _mm_movemask_pd(mask);
}
#else
using PairBits = uint64_t __attribute__((vector_size(16)));
Pair SquareRoot(Pair value)
{
    return Pair{std::sqrt(value[0]), std::sqrt(value[1])};
}
Pair IsAbove(Pair a, Pair b)
{
    return (Pair)(a > b);
}
Pair IsAtLeast(Pair a, Pair b)
{
    return (Pair)(a >= b);
}
Pair And(Pair a, Pair b)
{
    return (Pair)((PairBits)a & (PairBits)b);
}
Pair Or(Pair a, Pair b)
{
    return (Pair)((PairBits)a | (PairBits)b);
}
int MaskBits(Pair mask)
{
    const PairBits bits = (PairBits)mask;
    return int(bits[0] >> 63) | int(bits[1] >> 63) << 1;
}
#endif

/// Three coordinates of both lanes.
struct PairVector {
    Pair x;
    Pair y;
    Pair z;

    PairVector operator-(const PairVector& other) const { return {x - other.x, y - other.y, z - other.z}; }
    [[nodiscard]] Vec3d Get(int lane) const { return {x[lane], y[lane], z[lane]}; }
};

PairVector Cross(const PairVector& a, const PairVector& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Pair Dot(const PairVector& a, const PairVector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

PairVector Join(Vec3i a, Vec3i b)
{
    return {Pair{double(a.x), double(b.x)}, Pair{double(a.y), double(b.y)}, Pair{double(a.z), double(b.z)}};
}

PairVector Join(Vec3d a, Vec3d b)
{
    return {Pair{a.x, b.x}, Pair{a.y, b.y}, Pair{a.z, b.z}};
}

/// Whether two triangles at an edge, given by their area normals, face apart or have all but collapsed.
bool EdgeFoldTest(Vec3d first, Vec3d second)
{
    const double agreement = Dot(first, second);
    if (agreement >= kLeastNormalProduct)
        return false;
    return agreement < 0 || Length(first) * Length(second) < kLeastNormalProduct;
}

/// Whether the fan of one lane folds anywhere, given the area normals of its triangles.
bool LaneFolds(std::span<const PairVector> normals, size_t size, int lane)
{
    for (size_t k = 0; k < size; ++k) {
        if (EdgeFoldTest(normals[k == 0 ? size - 1 : k - 1].Get(lane), normals[k].Get(lane)))
            return true;
    }
    return false;
}

/// For each lane, whether its fan would fold with its centre at the candidate.
std::array<bool, 2> FanFolds(const VertexPair& step, std::span<const PairVector> ring,
                             const PairVector& centre)
{
    // Triangle k lies between spokes k - 1 and k, triangle 0 between the last spoke and the first.
    std::array<PairVector, kLargestRing> normals;
    const size_t lastA = step.sizes[0] - 1, lastB = step.sizes[1] - 1;
    const PairVector last = Join(ring[lastA].Get(0), ring[lastB].Get(1)) - centre;
    const PairVector first = ring[0] - centre;
    normals[0] = Cross(last, first);
    PairVector spoke = first;
    for (size_t k = 1; k < step.length; ++k) {
        const PairVector next = ring[k] - centre;
        normals[k] = Cross(spoke, next);
        spoke = next;
    }

    // Nearly always every two neighbours agree clearly; then a single test settles it. Sizes are counted in
    // doubles, which compare in one step.
    const Pair least = Twice(kLeastNormalProduct);
    const Pair sizes{double(step.sizes[0]), double(step.sizes[1])};
    Pair clear = IsAtLeast(Dot(Join(normals[lastA].Get(0), normals[lastB].Get(1)), normals[0]), least);
    Pair index{};
    for (size_t k = 1; k < step.length; ++k) {
        index += Twice(1);
        clear = And(clear, Or(IsAtLeast(Dot(normals[k - 1], normals[k]), least), IsAtLeast(index, sizes)));
    }
    const int clearLanes = MaskBits(clear);
    std::array<bool, 2> folds{};
    for (int lane = 0; lane < 2; ++lane)
        folds[lane] = (clearLanes >> lane & 1) == 0 && LaneFolds(normals, step.sizes[lane], lane);
    return folds;
}

/// Moves the two vertices by one pass.
void SmoothPair(const VertexPair& step, const uint32_t* neighbours, Vec3i* positions, double factor)
{
    std::array<PairVector, kLargestRing> ring;
    for (size_t k = 0; k < step.length; ++k)
        ring[k] = Join(positions[neighbours[2 * k]], positions[neighbours[2 * k + 1]]);

    // The weighted mean is summed as offsets, so that a coordinate which all the points share comes out
    // exactly. Its sums are never -0, so that the 0 that a point on the centre adds changes nothing.
    const std::array<Vec3i, 2> old{positions[step.centres[0]], positions[step.centres[1]]};
    const PairVector centre = Join(old[0], old[1]);
    PairVector pull{};
    Pair weight{};
    for (size_t k = 0; k < step.length; ++k) {
        const PairVector offset = ring[k] - centre;
        const Pair square = Dot(offset, offset);
        const Pair nearness = And(IsAbove(square, Pair{}), Twice(1) / SquareRoot(square));
        pull.x += offset.x * nearness;
        pull.y += offset.y * nearness;
        pull.z += offset.z * nearness;
        weight += nearness;
    }
    const Pair scale = Twice(factor) / ((Twice(factor) + Twice(1)) * weight);
    const PairVector mean{centre.x + pull.x * scale, centre.y + pull.y * scale, centre.z + pull.z * scale};
    const std::array<Vec3i, 2> candidates{TruncatePoint(mean.Get(0)), TruncatePoint(mean.Get(1))};

    const std::array<bool, 2> folds =
        FanFolds(step, {ring.data(), step.length}, Join(candidates[0], candidates[1]));
    // The first lane last, for a vertex that moves alone.
    for (int lane = 1; lane >= 0; --lane) {
        const bool stays = weight[lane] <= kLeastWeight || folds[lane];
        positions[step.centres[lane]] = stays ? old[lane] : candidates[lane];
    }
}

} // namespace

bool MMeshSmoother::Run(MTriangleMesh* mesh, int passCount, float factor)
{
    m_passCount = passCount;
    m_factor = factor;
    if (mesh)
        m_mesh = mesh;
    return m_mesh && Smooth();
}

bool MMeshSmoother::Smooth()
{
    if (m_mesh->GetVertexCount() == 0)
        return false;
    if (m_passCount <= 0)
        return true;
    const MovePlan plan = PlanMoves(*m_mesh);
    std::vector<Vec3i> positions;
    positions.reserve(plan.order.size());
    for (const VertexId vertex : plan.order)
        positions.push_back(m_mesh->GetPosition(vertex));

    constexpr size_t kProgressStep = 128;
    const MProgressPass progress(0, static_cast<double>(plan.vertexCount) * m_passCount,
                                 "Smoothing Surface.");
    for (int pass = 0; pass < m_passCount; ++pass) {
        const uint32_t* neighbours = plan.neighbours.data();
        size_t moved = 0;
        for (size_t i = 0; i < plan.steps.size(); ++i) {
            const VertexPair& step = plan.steps[i];
            SmoothPair(step, neighbours, positions.data(), m_factor);
            neighbours += 2 * step.length;
            moved += step.centres[0] == step.centres[1] ? 1 : 2;
            if ((i + 1) % kProgressStep == 0) {
                progress.Step(static_cast<double>(moved));
                moved = 0;
            }
        }
        progress.Step(static_cast<double>(moved));
    }

    for (size_t i = 0; i < positions.size(); ++i)
        m_mesh->MoveVertex(plan.order[i], positions[i]);
    m_mesh->SeparateVertices();
    m_mesh->ComputeBounds();
    return true;
}
