#include "meshes/editing/MMeshSmoother.h"

#include "core/feedback/MProgressMonitor.h"
#include "core/system/ParallelParts.h"
#include "meshes/MTriangleMesh.h"
#include "meshes/editing/SmoothingPlan.h"
#include "meshes/editing/TwoLanes.h"

#include <atomic>
#include <thread>
#include <utility>

namespace {

using namespace TwoLanes;

constexpr double kLeastWeight = 1.1920929e-5;
/// Of the lengths of two area normals: 2.220446e-13 when measured in millimetres.
constexpr double kLeastNormalProduct = 2220.446;

// Moving the vertices of a step

/// Whether two triangles at an edge, given by their area normals, face apart or have all but collapsed.
bool EdgeFoldTest(Vec3d first, Vec3d second)
{
    const double agreement = Dot(first, second);
    if (agreement >= kLeastNormalProduct)
        return false;
    return agreement < 0 || Length(first) * Length(second) < kLeastNormalProduct;
}

/// Whether the fan of one lane folds anywhere, given the area normals of its triangles.
bool LaneFolds(std::span<const LaneVector> normals, size_t size, int lane)
{
    for (size_t k = 0; k < size; ++k) {
        if (EdgeFoldTest(normals[k == 0 ? size - 1 : k - 1].Get(lane), normals[k].Get(lane)))
            return true;
    }
    return false;
}

/// For each lane, whether its fan would fold with its centre at the candidate.
std::array<bool, 2> FanFolds(const MoveStep& step, std::span<const LaneVector> ring, const LaneVector& centre)
{
    // Triangle k lies between spokes k - 1 and k, triangle 0 between the last spoke and the first.
    std::array<LaneVector, kLargestRing> normals;
    const size_t lastA = step.sizes[0] - 1, lastB = step.sizes[1] - 1;
    const LaneVector last = Join(ring[lastA].Get(0), ring[lastB].Get(1)) - centre;
    const LaneVector first = ring[0] - centre;
    normals[0] = Cross(last, first);
    LaneVector spoke = first;
    for (size_t k = 1; k < step.length; ++k) {
        const LaneVector next = ring[k] - centre;
        normals[k] = Cross(spoke, next);
        spoke = next;
    }

    // Nearly always every two neighbours agree clearly; then a single test settles it. Sizes are counted in
    // doubles, which compare in one step.
    const Lanes least = BothLanes(kLeastNormalProduct);
    const Lanes sizes{double(step.sizes[0]), double(step.sizes[1])};
    Lanes clear = IsAtLeast(Dot(Join(normals[lastA].Get(0), normals[lastB].Get(1)), normals[0]), least);
    Lanes index{};
    for (size_t k = 1; k < step.length; ++k) {
        index += BothLanes(1);
        clear = And(clear, Or(IsAtLeast(Dot(normals[k - 1], normals[k]), least), IsAtLeast(index, sizes)));
    }
    const int clearLanes = MaskBits(clear);
    std::array<bool, 2> folds{};
    for (int lane = 0; lane < 2; ++lane)
        folds[lane] = (clearLanes >> lane & 1) == 0 && LaneFolds(normals, step.sizes[lane], lane);
    return folds;
}

/// Moves the vertices of the step by one pass.
void SmoothStep(const MoveStep& step, const uint32_t* neighbours, Vec3i* positions, double factor)
{
    std::array<LaneVector, kLargestRing> ring;
    for (size_t k = 0; k < step.length; ++k)
        ring[k] = Join(positions[neighbours[2 * k]], positions[neighbours[2 * k + 1]]);

    // The weighted mean is summed as offsets, so that a coordinate which all the points share comes out
    // exactly. Its sums are never -0, so that the 0 that a point on the centre adds changes nothing.
    const std::array<Vec3i, 2> old{positions[step.centres[0]], positions[step.centres[1]]};
    const LaneVector centre = Join(old[0], old[1]);
    LaneVector pull{};
    Lanes weight{};
    for (size_t k = 0; k < step.length; ++k) {
        const LaneVector offset = ring[k] - centre;
        const Lanes square = Dot(offset, offset);
        const Lanes nearness = And(IsAbove(square, Lanes{}), BothLanes(1) / SquareRoot(square));
        pull.x += offset.x * nearness;
        pull.y += offset.y * nearness;
        pull.z += offset.z * nearness;
        weight += nearness;
    }
    const Lanes scale = BothLanes(factor) / ((BothLanes(factor) + BothLanes(1)) * weight);
    const LaneVector mean{centre.x + pull.x * scale, centre.y + pull.y * scale, centre.z + pull.z * scale};
    const std::array<Vec3i, 2> candidates{TruncatePoint(mean.Get(0)), TruncatePoint(mean.Get(1))};

    const std::array<bool, 2> folds =
        FanFolds(step, {ring.data(), step.length}, Join(candidates[0], candidates[1]));
    // A vertex that moves alone is in both lanes, which agree; lane 0 goes last all the same.
    for (int lane = 1; lane >= 0; --lane) {
        const bool stays = weight[lane] <= kLeastWeight || folds[lane];
        positions[step.centres[lane]] = stays ? old[lane] : candidates[lane];
    }
}

// The schedule of the tiles over the passes

/// Lets another thread of the core run while this one waits.
void Pause()
{
#ifdef __SSE2__
    _mm_pause();
#endif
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

/// One pass over one tile: the unit of work that a core takes.
struct TilePass {
    uint32_t pass;
    uint32_t tile;
};

/// The passes of all tiles in an order in which each comes after all that it waits for: the next pass of a
/// tile is one level above the pass of the tile before it and above the pass before of the tile's reach.
std::vector<TilePass> OrderTasks(const MovePlan& plan, int passCount)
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
    std::vector<TilePass> tasks;
    tasks.reserve(levels.size());
    for (size_t task = 0; task < levels.size(); ++task)
        tasks.push_back({static_cast<uint32_t>(task / tileCount), static_cast<uint32_t>(task % tileCount)});
    std::stable_sort(tasks.begin(), tasks.end(), [&](const TilePass& a, const TilePass& b) {
        return levels[a.pass * tileCount + a.tile] < levels[b.pass * tileCount + b.tile];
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
    for (const MoveStep& step : tile.steps) {
        SmoothStep(step, neighbours, positions, factor);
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
    ParallelParts::ForEachItem(positions.size(), ParallelParts::Grain::kMeshItems, [&](size_t place) {
        positions[place] = m_mesh->GetPosition(plan.order[place]);
    });

    // A few passes at a time run as one list of tiles, cut into pieces between which the progress is shown.
    // Each pass moves one tile at a time, so more cores than passes would only wait.
    constexpr int kPassesAtOnce = 8;
    constexpr size_t kPiecesAtOnce = 4;
    const MProgressPass progress(0, static_cast<double>(plan.vertexCount) * m_passCount,
                                 "Smoothing Surface.");
    for (int passesDone = 0; passesDone < m_passCount; passesDone += kPassesAtOnce) {
        const int passCount = std::min(kPassesAtOnce, m_passCount - passesDone);
        const std::vector<TilePass> tasks = OrderTasks(plan, passCount);
        std::vector<std::atomic<uint32_t>> tilePasses(plan.tiles.size());
        const size_t pieceSize = std::max<size_t>(tasks.size() / kPiecesAtOnce, 1);
        const auto workerCount = static_cast<size_t>(std::min(ParallelParts::GetThreadCount(), passCount));
        for (size_t start = 0; start < tasks.size(); start += pieceSize) {
            const size_t end = std::min(start + pieceSize, tasks.size());
            // Tasks are taken in order, so that a core only ever waits for a task that another has begun.
            std::atomic<size_t> next{start};
            ParallelParts::ForEachItem(workerCount, ParallelParts::Grain::kLargeItems, [&](size_t) {
                for (size_t task = next++; task < end; task = next++)
                    SmoothTile(plan, tasks[task].pass, tasks[task].tile, tilePasses, positions.data(),
                               m_factor);
            });
            size_t moved = 0;
            for (size_t task = start; task < end; ++task)
                moved += plan.tiles[tasks[task].tile].vertexCount;
            // The positions are the mesh's own only at the end, so an Abort leaves the mesh as it was.
            if (progress.Step(static_cast<double>(moved)))
                return false;
        }
    }
    m_mesh->MoveVertices(plan.order, positions);
    m_mesh->ComputeBounds();
    return true;
}
