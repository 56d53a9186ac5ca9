#include "meshes/editing/SmoothingPlan.h"

#include "core/system/ParallelParts.h"
#include "meshes/MTriangleMesh.h"
#include "meshes/kernel/MVertexOrder.h"
#include "meshes/topology/MVertexFan.h"

#include <atomic>
#include <span>

namespace {

using namespace ParallelParts;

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

/// The neighbours of a vertex that may move, by their places.
struct Ring {
    uint32_t centre = 0;
    size_t size = 0;
    std::array<uint32_t, kLargestRing> places;
};

/// Makes the steps of one tile from its rings in order: each vertex waits for the next one, and moves with
/// it unless that one reads it, when it moves alone and the next one waits in its stead.
class TileSteps {
public:
    explicit TileSteps(size_t placeCount)
    {
        // Built apart from the tile, whose record shares the cache with the reaches that other cores raise.
        m_tile.steps.reserve(placeCount / 2 + 1);
        m_tile.neighbours.reserve(placeCount * 7);
    }

    /// Where the next ring is filled in; the waiting one, if any, stays as it is.
    [[nodiscard]] Ring& GetNext() { return m_rings[1 - m_waiting]; }

    /// Takes the ring filled in at GetNext().
    void TakeNext()
    {
        const Ring& next = GetNext();
        if (!m_hasWaiting) {
            Wait();
            return;
        }
        const Ring& waiting = m_rings[m_waiting];
        const bool readsWaiting =
            std::find(next.places.begin(), next.places.begin() + next.size, waiting.centre)
            != next.places.begin() + next.size;
        if (readsWaiting) {
            AddStep(waiting, waiting);
            Wait();
        } else {
            AddStep(waiting, next);
            m_hasWaiting = false;
        }
    }

    /// The steps, the last vertex's too.
    [[nodiscard]] Tile Finish()
    {
        if (m_hasWaiting)
            AddStep(m_rings[m_waiting], m_rings[m_waiting]);
        m_hasWaiting = false;
        return std::move(m_tile);
    }

private:
    /// The next ring becomes the waiting one.
    void Wait()
    {
        m_waiting = 1 - m_waiting;
        m_hasWaiting = true;
    }

    /// A step of two rings, or of one that moves alone in both lanes.
    void AddStep(const Ring& a, const Ring& b)
    {
        const size_t length = std::max(a.size, b.size);
        m_tile.steps.push_back({{a.centre, b.centre}, {uint8_t(a.size), uint8_t(b.size)}, uint8_t(length)});
        const size_t start = m_tile.neighbours.size();
        m_tile.neighbours.resize(start + 2 * length);
        uint32_t* neighbours = m_tile.neighbours.data() + start;
        for (size_t k = 0; k < length; ++k) {
            neighbours[2 * k] = k < a.size ? a.places[k] : a.centre;
            neighbours[2 * k + 1] = k < b.size ? b.places[k] : b.centre;
        }
        m_tile.vertexCount += m_tile.steps.back().MovesAlone() ? 1 : 2;
    }

    Tile m_tile;
    std::array<Ring, 2> m_rings;
    /// Which of the rings waits, when one does.
    size_t m_waiting = 0;
    bool m_hasWaiting = false;
};

/// The steps of tile `index`; raises the reaches of the tiles that they tie together.
void BuildTile(const MTriangleMesh& mesh, MovePlan& plan, std::span<const uint32_t> places, size_t index)
{
    const size_t first = index * kTilePlaces;
    const size_t last = std::min(first + kTilePlaces, plan.order.size());
    TileSteps steps(last - first);
    std::array<VertexId, kLargestRing> ring;
    MVertexFan fan;
    // The reach of this tile, and the first tile that it reads.
    auto reach = static_cast<uint32_t>(index);
    auto firstRead = static_cast<uint32_t>(index);
    for (size_t place = first; place < last; ++place) {
        FetchAhead(mesh, plan.order, places, place, last);
        const std::span<const VertexId> found = FindClosedRing(mesh, plan.order[place], ring, fan);
        if (found.empty())
            continue;
        Ring& next = steps.GetNext();
        next.centre = static_cast<uint32_t>(place);
        next.size = found.size();
        for (size_t k = 0; k < found.size(); ++k) {
            const uint32_t neighbour = places[found[k]];
            next.places[k] = neighbour;
            const auto other = static_cast<uint32_t>(neighbour / kTilePlaces);
            reach = std::max(reach, other);
            firstRead = std::min(firstRead, other);
        }
        steps.TakeNext();
    }
    Tile built = steps.Finish();
    // The tiles that this one reads must wait for it; so may those between them, which costs little.
    for (uint32_t earlier = firstRead; earlier < index; ++earlier)
        RaiseReach(plan.tiles[earlier], static_cast<uint32_t>(index));
    Tile& own = plan.tiles[index];
    RaiseReach(own, reach);
    own.steps = std::move(built.steps);
    own.neighbours = std::move(built.neighbours);
    own.vertexCount = built.vertexCount;
}

} // namespace

MovePlan PlanMoves(const MTriangleMesh& mesh)
{
    MovePlan plan;
    plan.order = MVertexOrder(mesh).GetAll();
    std::vector<uint32_t> places(plan.order.size());
    ForEachItem(plan.order.size(), Grain::kMeshItems,
                [&](size_t place) { places[plan.order[place]] = static_cast<uint32_t>(place); });
    plan.tiles.resize(PartCount(plan.order.size(), kTilePlaces));
    for (size_t index = 0; index < plan.tiles.size(); ++index)
        plan.tiles[index].lastReach = static_cast<uint32_t>(index);
    ForEachItem(plan.tiles.size(), Grain::kLargeItems,
                [&](size_t index) { BuildTile(mesh, plan, places, index); });
    for (const Tile& tile : plan.tiles)
        plan.vertexCount += tile.vertexCount;
    return plan;
}
