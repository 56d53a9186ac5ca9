#include "meshes/editing/MMeshSmoother.h"

#include "core/feedback/MProgressMonitor.h"
#include "core/system/ParallelParts.h"
#include "meshes/MTriangleMesh.h"
#include "meshes/kernel/MVertexOrder.h"
#include "meshes/topology/MVertexFan.h"

#include <atomic>
#include <thread>
#include <utility>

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

/// The vertices of a run of places in the order, which one core moves by one pass.
struct Tile {
    std::vector<VertexPair> steps;
    /// Pair k of a step holds the k-th neighbours of its two vertices.
    std::vector<uint32_t> neighbours;
    uint32_t vertexCount = 0;
    /// No later tile holds a neighbour of a vertex of this one, nor a vertex that reads one of them.
    uint32_t lastReach = 0;
};

/// The vertices that may move, in the order in which they do, with their rings. Vertices are named by their
/// places in the mesh's vertex order, so that a pass reads its positions nearly in sequence instead of all
/// over the mesh. Nothing of it changes from pass to pass.
///
/// The places are cut into tiles. A pass moves the vertices as if one after the other in the order, each
/// seeing the moves before it, so each pass moves its tiles in order. The next pass may move a tile as soon
/// as this one has moved every tile up to the tile's reach: by then all vertices that read the tile's
/// vertices have done so, and all that it reads have moved. So the passes follow each other over the mesh
/// on several cores, and every vertex sees what it would see on one.
struct MovePlan {
    /// The vertex at each place.
    std::vector<VertexId> order;
    std::vector<Tile> tiles;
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

/// Places to a tile: enough that the reach of most tiles is a few tiles on, and few enough that the passes
/// can follow each other closely.
constexpr size_t kTilePlaces = 1 << 11;

/// Raises the reach of a tile that other cores may raise at the same time.
void RaiseReach(Tile& tile, uint32_t reach)
{
    std::atomic_ref<uint32_t> lastReach(tile.lastReach);
    uint32_t seen = lastReach.load(std::memory_order_relaxed);
    while (seen < reach && !lastReach.compare_exchange_weak(seen, reach, std::memory_order_relaxed))
        ;
}

/// Asks for what the ring walks a few places on will read. The vertices of nearby places lie all over the
/// mesh, and each thing that a walk reads can be asked for only once the one that leads to it has come.
void FetchAhead(const MTriangleMesh& mesh, std::span<const VertexId> order, std::span<const uint32_t> places,
                size_t place, size_t last)
{
    constexpr size_t kRecordsAhead = 24;
    constexpr size_t kListsAhead = 16;
    constexpr size_t kTrianglesAhead = 8;
    constexpr size_t kCornersAhead = 4;
    constexpr size_t kLargestFetch = 8;
    const auto trianglesAt = [&](size_t ahead) {
        const std::span<const TriangleId> triangles = mesh.GetTrianglesAt(order[ahead]);
        return triangles.first(std::min(triangles.size(), kLargestFetch));
    };
    if (place + kRecordsAhead < last)
        __builtin_prefetch(&mesh.GetVertex(order[place + kRecordsAhead]));
    if (place + kListsAhead < last)
        __builtin_prefetch(mesh.GetTrianglesAt(order[place + kListsAhead]).data());
    if (place + kTrianglesAhead < last) {
        for (const TriangleId triangle : trianglesAt(place + kTrianglesAhead))
            __builtin_prefetch(&mesh.GetTriangle(triangle));
    }
    if (place + kCornersAhead < last) {
        for (const TriangleId triangle : trianglesAt(place + kCornersAhead)) {
            for (int corner = 0; corner < 3; ++corner)
                __builtin_prefetch(&places[mesh.GetTriangle(triangle)[corner]]);
        }
    }
}

/// Finds the rings of the tile's vertices, pairs each vertex that may move with the next one unless that one
/// has it as a neighbour (so a vertex whose predecessor is its neighbour moves alone), and raises the reaches
/// of the tiles that they tie together.
void BuildTile(const MTriangleMesh& mesh, MovePlan& plan, std::span<const uint32_t> places, size_t index)
{
    // Built apart from the tile, whose record shares the cache with the reaches that other cores raise.
    const size_t first = index * kTilePlaces;
    const size_t last = std::min(first + kTilePlaces, plan.order.size());
    Tile tile;
    tile.steps.reserve((last - first) / 2 + 1);
    tile.neighbours.reserve((last - first) * 7);

    struct Ring {
        uint32_t centre;
        size_t size;
        std::array<uint32_t, kLargestRing> places;
    };
    std::array<Ring, 2> rings;
    const auto addStep = [&](const Ring& a, const Ring& b) {
        const size_t length = std::max(a.size, b.size);
        tile.steps.push_back({{a.centre, b.centre}, {uint8_t(a.size), uint8_t(b.size)}, uint8_t(length)});
        const size_t start = tile.neighbours.size();
        tile.neighbours.resize(start + 2 * length);
        uint32_t* neighbours = tile.neighbours.data() + start;
        for (size_t k = 0; k < length; ++k) {
            neighbours[2 * k] = k < a.size ? a.places[k] : a.centre;
            neighbours[2 * k + 1] = k < b.size ? b.places[k] : b.centre;
        }
        tile.vertexCount += &a == &b ? 1 : 2;
    };

    std::array<VertexId, kLargestRing> ring;
    MVertexFan fan;
    Ring* waiting = nullptr;
    // The reach of this tile, and the first tile that it reads.
    auto reach = static_cast<uint32_t>(index);
    auto firstRead = static_cast<uint32_t>(index);
    for (size_t place = first; place < last; ++place) {
        FetchAhead(mesh, plan.order, places, place, last);
        const std::span<const VertexId> found = FindClosedRing(mesh, plan.order[place], ring, fan);
        if (found.empty())
            continue;
        Ring& current = waiting == &rings[0] ? rings[1] : rings[0];
        current.centre = static_cast<uint32_t>(place);
        current.size = found.size();
        bool readsWaiting = false;
        for (size_t k = 0; k < found.size(); ++k) {
            const uint32_t neighbour = places[found[k]];
            current.places[k] = neighbour;
            readsWaiting = readsWaiting || (waiting && neighbour == waiting->centre);
            const auto other = static_cast<uint32_t>(neighbour / kTilePlaces);
            reach = std::max(reach, other);
            firstRead = std::min(firstRead, other);
        }
        if (!waiting) {
            waiting = &current;
        } else if (!readsWaiting) {
            addStep(*waiting, current);
            waiting = nullptr;
        } else {
            addStep(*waiting, *waiting);
            waiting = &current;
        }
    }
    if (waiting)
        addStep(*waiting, *waiting);
    // The tiles that this one reads must wait for it; so may those between them, which costs little.
    for (uint32_t earlier = firstRead; earlier < index; ++earlier)
        RaiseReach(plan.tiles[earlier], static_cast<uint32_t>(index));
    Tile& own = plan.tiles[index];
    RaiseReach(own, reach);
    own.steps = std::move(tile.steps);
    own.neighbours = std::move(tile.neighbours);
    own.vertexCount = tile.vertexCount;
}

MovePlan PlanMoves(const MTriangleMesh& mesh)
{
    MovePlan plan;
    plan.order = MVertexOrder(mesh).GetAll();
    std::vector<uint32_t> places(plan.order.size());
    ParallelParts::ForEach(plan.order.size(), kTilePlaces, [&](size_t first, size_t last) {
        for (size_t place = first; place < last; ++place)
            places[plan.order[place]] = static_cast<uint32_t>(place);
    });
    plan.tiles.resize((plan.order.size() + kTilePlaces - 1) / kTilePlaces);
    for (size_t index = 0; index < plan.tiles.size(); ++index)
        plan.tiles[index].lastReach = static_cast<uint32_t>(index);
    ParallelParts::ForEach(plan.tiles.size(), 1,
                           [&](size_t index, size_t) { BuildTile(mesh, plan, places, index); });
    for (const Tile& tile : plan.tiles)
        plan.vertexCount += tile.vertexCount;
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
void Pause()
{
    _mm_pause();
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
void Pause() {}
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

/// Waits until the tile has ended so many passes.
void AwaitPasses(const std::atomic<uint32_t>& passesDone, uint32_t passes)
{
    // Mostly another core ends that tile a moment later; on a busy machine it may have to be given time.
    constexpr int kSpinsBeforeYielding = 1 << 8;
    for (int spins = 0; passesDone.load(std::memory_order_acquire) < passes; ++spins) {
        if (spins < kSpinsBeforeYielding)
            Pause();
        else
            std::this_thread::yield();
    }
}

/// The passes of all tiles in an order in which each comes after all that it waits for: the next pass of a
/// tile is one level above the pass of the tile before it and above the pass before of the tile's reach.
std::vector<std::pair<uint32_t, uint32_t>> OrderTasks(const MovePlan& plan, int passCount)
{
    const size_t tileCount = plan.tiles.size();
    std::vector<uint32_t> levels(tileCount * static_cast<size_t>(passCount));
    for (size_t pass = 0; pass < static_cast<size_t>(passCount); ++pass) {
        uint32_t* own = levels.data() + pass * tileCount;
        const uint32_t* before = pass == 0 ? nullptr : own - tileCount;
        for (size_t index = 0; index < tileCount; ++index) {
            uint32_t level = index == 0 ? 0 : own[index - 1] + 1;
            if (before)
                level = std::max(level, before[plan.tiles[index].lastReach] + 1);
            own[index] = level;
        }
    }
    std::vector<std::pair<uint32_t, uint32_t>> tasks;
    tasks.reserve(levels.size());
    for (size_t task = 0; task < levels.size(); ++task)
        tasks.emplace_back(static_cast<uint32_t>(task / tileCount), static_cast<uint32_t>(task % tileCount));
    std::stable_sort(tasks.begin(), tasks.end(), [&](const auto& a, const auto& b) {
        return levels[a.first * tileCount + a.second] < levels[b.first * tileCount + b.second];
    });
    return tasks;
}

/// Moves the vertices of one tile by one pass, once the tiles that it waits for are where they must be.
void SmoothTile(const MovePlan& plan, uint32_t pass, uint32_t index,
                std::span<std::atomic<uint32_t>> passesDone, Vec3i* positions, double factor)
{
    if (index > 0)
        AwaitPasses(passesDone[index - 1], pass + 1);
    AwaitPasses(passesDone[plan.tiles[index].lastReach], pass);
    const Tile& tile = plan.tiles[index];
    const uint32_t* neighbours = tile.neighbours.data();
    for (const VertexPair& step : tile.steps) {
        SmoothPair(step, neighbours, positions, factor);
        neighbours += 2 * size_t{step.length};
    }
    passesDone[index].store(pass + 1, std::memory_order_release);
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
    std::vector<Vec3i> positions(plan.order.size());
    ParallelParts::ForEach(positions.size(), kTilePlaces, [&](size_t first, size_t last) {
        for (size_t i = first; i < last; ++i)
            positions[i] = m_mesh->GetPosition(plan.order[i]);
    });

    // A few passes at a time run as one list of tiles, cut into pieces between which the progress is shown.
    // Each pass moves one tile at a time, so more cores than passes would only wait.
    constexpr int kPassesAtOnce = 8;
    constexpr size_t kPiecesAtOnce = 4;
    const MProgressPass progress(0, static_cast<double>(plan.vertexCount) * m_passCount,
                                 "Smoothing Surface.");
    for (int passesDone = 0; passesDone < m_passCount; passesDone += kPassesAtOnce) {
        const int passCount = std::min(kPassesAtOnce, m_passCount - passesDone);
        const std::vector<std::pair<uint32_t, uint32_t>> tasks = OrderTasks(plan, passCount);
        std::vector<std::atomic<uint32_t>> tilePasses(plan.tiles.size());
        const size_t pieceSize = std::max<size_t>(tasks.size() / kPiecesAtOnce, 1);
        const auto workerCount = static_cast<size_t>(std::min(ParallelParts::GetThreadCount(), passCount));
        for (size_t start = 0; start < tasks.size(); start += pieceSize) {
            const size_t end = std::min(start + pieceSize, tasks.size());
            // Tasks are taken in order, so that a core only ever waits for a task that another has begun.
            std::atomic<size_t> next{start};
            ParallelParts::ForEach(workerCount, 1, [&](size_t, size_t) {
                for (size_t task = next++; task < end; task = next++)
                    SmoothTile(plan, tasks[task].first, tasks[task].second, tilePasses, positions.data(),
                               m_factor);
            });
            size_t moved = 0;
            for (size_t task = start; task < end; ++task)
                moved += plan.tiles[tasks[task].second].vertexCount;
            // The positions are the mesh's own only at the end, so an Abort leaves the mesh as it was.
            if (progress.Step(static_cast<double>(moved)))
                return false;
        }
    }
    m_mesh->MoveVertices(plan.order, positions);
    m_mesh->ComputeBounds();
    return true;
}
