#include "meshes/MTriangleMesh.h"

#include "core/system/ParallelParts.h"
#include "meshes/queries/MTriangleTree.h"

#include <bit>
#include <numeric>
#include <utility>

namespace {

/// Nearly all vertices of a real surface have no more triangles than this.
constexpr uint32_t kFirstReferenceCapacity = 8;
constexpr int32_t kNudge = 2;

/// One step of the way from `origin` to a free position.
Vec3i Nudge(Vec3i position, Vec3i origin)
{
    static int nextAxis = 0;
    const int axis = nextAxis;
    nextAxis = (nextAxis + 1) % 3;
    // Far out, the steps lead inward so that they cannot overflow.
    position[axis] += origin[axis] > INT32_MAX / 2 ? -kNudge : kNudge;
    return position;
}

/// A vertex with its position packed into one number that sorts in the order z, x, y.
struct PackedVertex {
    uint64_t key;
    VertexId vertex;
};

/// Work on all vertices is handed out to the cores in parts of this many.
constexpr size_t kVertexGrain = size_t{1} << 16;

/// Sorts by key and keeps the order of equal keys: a radix sort, a digit at a time from the lowest. Each part
/// of the items counts its own digits, so that it can deal its items to their places on its own, in order.
void SortPacked(std::vector<PackedVertex>& items, int keyBits)
{
    constexpr int kDigitBits = 11;
    constexpr size_t kDigits = size_t{1} << kDigitBits;
    using Counts = std::array<size_t, kDigits>;
    const int digitCount = (keyBits + kDigitBits - 1) / kDigitBits;
    const size_t partCount = (items.size() + kVertexGrain - 1) / kVertexGrain;
    const auto digitOf = [](const PackedVertex& item, int digit) {
        return item.key >> (digit * kDigitBits) & (kDigits - 1);
    };
    std::vector<PackedVertex> sorted(items.size());
    std::vector<Counts> counts(partCount);
    for (int digit = 0; digit < digitCount; ++digit) {
        ParallelParts::ForEach(items.size(), kVertexGrain, [&](size_t first, size_t last) {
            Counts& mine = counts[first / kVertexGrain];
            mine.fill(0);
            for (size_t i = first; i < last; ++i)
                ++mine[digitOf(items[i], digit)];
        });
        // Each part's count of a digit becomes the place where its first item of that digit goes.
        size_t start = 0;
        bool oneDigit = false;
        for (size_t value = 0; value < kDigits; ++value) {
            const size_t before = start;
            for (Counts& part : counts)
                start += std::exchange(part[value], start);
            oneDigit = oneDigit || start - before == items.size();
        }
        if (oneDigit)
            continue;
        ParallelParts::ForEach(items.size(), kVertexGrain, [&](size_t first, size_t last) {
            Counts& next = counts[first / kVertexGrain];
            for (size_t i = first; i < last; ++i)
                sorted[next[digitOf(items[i], digit)]++] = items[i];
        });
        items.swap(sorted);
    }
}

/// Below this many vertices, rebuilding the index after a move costs less than looking for shared positions.
constexpr size_t kFewVertices = 4096;

/// Whether two of the positions are equal. They are dealt out to shards by their hashes, each part of them
/// on its own, and each shard is searched in a table small enough for the cache.
bool AnyPositionShared(std::span<const CMeshVertex> vertices)
{
    constexpr int kShardBits = 8;
    constexpr size_t kShardCount = size_t{1} << kShardBits;
    using ShardCounts = std::array<uint32_t, kShardCount>;
    struct Dealt {
        Vec3i position;
        uint32_t hash;
    };
    const auto shardOf = [](uint32_t hash) { return hash >> (32 - kShardBits); };

    const size_t partCount = (vertices.size() + kVertexGrain - 1) / kVertexGrain;
    std::vector<ShardCounts> places(partCount);
    ParallelParts::ForEach(vertices.size(), kVertexGrain, [&](size_t first, size_t last) {
        ShardCounts& counts = places[first / kVertexGrain];
        counts.fill(0);
        for (size_t i = first; i < last; ++i)
            ++counts[shardOf(HashVertexPosition(vertices[i].GetPosition()))];
    });
    std::array<uint32_t, kShardCount + 1> shardStarts{};
    uint32_t place = 0;
    for (size_t shard = 0; shard < kShardCount; ++shard) {
        shardStarts[shard] = place;
        for (ShardCounts& part : places)
            place += std::exchange(part[shard], place);
    }
    shardStarts[kShardCount] = place;
    std::vector<Dealt> dealt(vertices.size());
    ParallelParts::ForEach(vertices.size(), kVertexGrain, [&](size_t first, size_t last) {
        ShardCounts& next = places[first / kVertexGrain];
        for (size_t i = first; i < last; ++i) {
            const Vec3i position = vertices[i].GetPosition();
            const uint32_t hash = HashVertexPosition(position);
            dealt[next[shardOf(hash)]++] = {position, hash};
        }
    });

    std::array<uint8_t, kShardCount> shared{};
    ParallelParts::ForEach(kShardCount, 1, [&](size_t shard, size_t) {
        constexpr uint32_t kEmpty = UINT32_MAX;
        const uint32_t first = shardStarts[shard], count = shardStarts[shard + 1] - first;
        std::vector<uint32_t> table(std::bit_ceil(std::max<size_t>(2 * size_t{count}, 16)), kEmpty);
        const size_t mask = table.size() - 1;
        for (uint32_t i = first; i < first + count && shared[shard] == 0; ++i) {
            // The shard took the top bits of the hash; the table starts from the others.
            size_t slot = dealt[i].hash & mask;
            for (; table[slot] != kEmpty; slot = (slot + 1) & mask) {
                if (dealt[table[slot]].position == dealt[i].position) {
                    shared[shard] = 1;
                    break;
                }
            }
            table[slot] = i;
        }
    });
    return std::any_of(shared.begin(), shared.end(), [](uint8_t found) { return found != 0; });
}

template <class T>
void ReserveMore(std::vector<T>& items, size_t count)
{
    // Doubling keeps many small additions linear.
    if (items.size() + count > items.capacity())
        items.reserve(items.size() + std::max(count, items.size()));
}

} // namespace

std::vector<VertexId> MTriangleMesh::GetVertexOrder() const
{
    std::vector<VertexId> order(m_vertices.size());
    std::iota(order.begin(), order.end(), 0);
    SortVertices(order);
    return order;
}

void MTriangleMesh::SortVertices(std::vector<VertexId>& vertices) const
{
    if (!SortVerticesInOneWord(vertices))
        SortVerticesInTwoWords(vertices);
}

bool MTriangleMesh::SortVerticesInOneWord(std::vector<VertexId>& vertices) const
{
    // Equal positions keep the order in which they come, which must therefore be that of the ids.
    if (vertices.empty() || !std::is_sorted(vertices.begin(), vertices.end()))
        return false;
    const size_t partCount = (vertices.size() + kVertexGrain - 1) / kVertexGrain;
    std::vector<Box3i> partBoxes(partCount);
    ParallelParts::ForEach(vertices.size(), kVertexGrain, [&](size_t first, size_t last) {
        Box3i& box = partBoxes[first / kVertexGrain];
        for (size_t i = first; i < last; ++i)
            box.Add(GetPosition(vertices[i]));
    });
    Box3i box;
    for (const Box3i& part : partBoxes)
        box.Add(part);
    const auto offset = [&](Vec3i position, int axis) {
        return static_cast<uint64_t>(int64_t{position[axis]} - box.min[axis]);
    };
    const auto widthOf = [&](int axis) {
        return std::bit_width(static_cast<uint64_t>(int64_t{box.max[axis]} - box.min[axis]));
    };
    const int xBits = widthOf(0), yBits = widthOf(1), zBits = widthOf(2);
    if (xBits + yBits + zBits > 64)
        return false;

    // An axis without extent takes no bits, and a shift by the whole word would be undefined.
    const auto field = [&](Vec3i position, int axis, int shift) {
        return shift < 64 ? offset(position, axis) << shift : 0;
    };
    std::vector<PackedVertex> items(vertices.size());
    ParallelParts::ForEach(vertices.size(), kVertexGrain, [&](size_t first, size_t last) {
        for (size_t i = first; i < last; ++i) {
            const Vec3i position = GetPosition(vertices[i]);
            items[i] = {field(position, 2, xBits + yBits) | field(position, 0, yBits) | offset(position, 1),
                        vertices[i]};
        }
    });
    SortPacked(items, xBits + yBits + zBits);
    ParallelParts::ForEach(vertices.size(), kVertexGrain, [&](size_t first, size_t last) {
        for (size_t i = first; i < last; ++i)
            vertices[i] = items[i].vertex;
    });
    return true;
}

void MTriangleMesh::SortVerticesInTwoWords(std::vector<VertexId>& vertices) const
{
    // Packed keys sort several times faster than ids that lead to the records.
    const auto rank = [](int32_t coordinate) {
        return static_cast<uint64_t>(int64_t{coordinate} - INT32_MIN);
    };
    std::vector<std::pair<uint64_t, uint64_t>> keys;
    keys.reserve(vertices.size());
    for (const VertexId vertex : vertices) {
        const Vec3i position = GetPosition(vertex);
        keys.emplace_back(rank(position.z) << 32 | rank(position.x), rank(position.y) << 32 | vertex);
    }
    std::sort(keys.begin(), keys.end());
    for (size_t i = 0; i < keys.size(); ++i)
        vertices[i] = static_cast<VertexId>(keys[i].second);
}

std::vector<uint32_t> MTriangleMesh::NumberVertices() const
{
    std::vector<uint32_t> numbers(m_vertices.size());
    uint32_t number = 0;
    for (const VertexId vertex : GetVertexOrder())
        numbers[vertex] = number++;
    return numbers;
}

uint64_t MTriangleMesh::GetRevision() const
{
    static uint64_t lastRevision = 0;
    if (m_revision == 0)
        m_revision = ++lastRevision;
    return m_revision;
}

const MTriangleTree& MTriangleMesh::GetSearchTree() const
{
    if (!m_searchTree || m_searchTreeRevision != GetRevision()) {
        m_searchTree = std::make_shared<const MTriangleTree>(*this);
        m_searchTreeRevision = GetRevision();
    }
    return *m_searchTree;
}

void MTriangleMesh::FreeTriangles()
{
    MTriangleMesh emptied;
    emptied.m_keptTriangles = std::move(m_keptTriangles);
    emptied.m_bounds = m_bounds;
    emptied.m_corners = m_corners;
    emptied.m_centre = m_centre;
    emptied.m_name = std::move(m_name);
    emptied.m_modified = m_modified;
    *this = std::move(emptied);
}

void MTriangleMesh::Clear()
{
    FreeTriangles();
    m_keptTriangles.clear();
}

void MTriangleMesh::TransferTo(MTriangleMesh& target)
{
    if (&target == this)
        return;
    std::swap(*this, target);
    std::swap(m_name, target.m_name);
    Clear();
}

void MTriangleMesh::Reserve(size_t triangleCount)
{
    // A closed surface has half as many vertices as triangles; the rest allows for holes and large fans.
    const size_t vertexCount = triangleCount / 2 + triangleCount / 16;
    ReserveMore(m_triangles, triangleCount);
    ReserveMore(m_vertices, vertexCount);
    ReserveMore(m_references, vertexCount * (kFirstReferenceCapacity + 1));
    if (m_vertices.empty())
        m_index.Reset(triangleCount / 2);
}

VertexId MTriangleMesh::InsertVertex(Vec3i position)
{
    if (m_indexStale)
        ResortVertices();
    const auto unused = static_cast<VertexId>(m_vertices.size());
    const VertexId vertex = m_index.Insert(unused, position, m_vertices);
    if (vertex == unused) {
        m_vertices.emplace_back(position);
        m_bounds.Add(position);
        Touch();
    }
    return vertex;
}

VertexId MTriangleMesh::FindOrAddVertexAt(Vec3i position)
{
    const VertexId vertex = InsertVertex(position);
    m_vertices[vertex].fanClass = FanClass::Unknown;
    return vertex;
}

VertexId MTriangleMesh::FindOrAddUnusedVertexNear(Vec3i origin)
{
    for (Vec3i position = origin;;) {
        position = Nudge(position, origin);
        const VertexId vertex = InsertVertex(position);
        if (m_vertices[vertex].m_referenceCount == 0)
            return vertex;
    }
}

void MTriangleMesh::MoveVertex(VertexId vertex, Vec3i position)
{
    m_vertices[vertex].m_position = position;
    m_bounds.Add(position);
    m_indexStale = true;
    Touch();
}

void MTriangleMesh::MoveVertices(std::span<const VertexId> vertices, std::span<const Vec3i> positions)
{
    const size_t partCount = (vertices.size() + kVertexGrain - 1) / kVertexGrain;
    std::vector<Box3i> partBounds(partCount);
    ParallelParts::ForEach(vertices.size(), kVertexGrain, [&](size_t first, size_t last) {
        Box3i& bounds = partBounds[first / kVertexGrain];
        for (size_t i = first; i < last; ++i) {
            m_vertices[vertices[i]].m_position = positions[i];
            bounds.Add(positions[i]);
        }
    });
    for (const Box3i& bounds : partBounds)
        m_bounds.Add(bounds);
    Touch();
    SeparateVertices();
}

void MTriangleMesh::SeparateVertices()
{
    if (m_vertices.size() < kFewVertices || HasSharedPositions())
        ResortVertices();
    else
        m_indexStale = true;
}

bool MTriangleMesh::HasSharedPositions() const
{
    return AnyPositionShared(m_vertices);
}

void MTriangleMesh::ResortVertices()
{
    // The slots lie all over a table larger than the caches; they are fetched well before they are needed.
    constexpr VertexId kLookAhead = 16;
    m_index.Reset(m_vertices.size());
    std::vector<VertexId> displaced;
    for (VertexId vertex = 0; vertex < m_vertices.size(); ++vertex) {
        if (vertex + kLookAhead < m_vertices.size())
            m_index.Prefetch(GetPosition(vertex + kLookAhead));
        if (m_index.Insert(vertex, GetPosition(vertex), m_vertices) != vertex)
            displaced.push_back(vertex);
    }

    // Vertices from one spot go on where the last of them stopped, or a collapsed mesh would take forever.
    SortVertices(displaced);
    std::optional<Vec3i> origin;
    Vec3i position;
    for (const VertexId vertex : displaced) {
        if (origin != GetPosition(vertex))
            origin = position = GetPosition(vertex);
        do {
            position = Nudge(position, *origin);
            MoveVertex(vertex, position);
        } while (m_index.Insert(vertex, position, m_vertices) != vertex);
    }
    m_indexStale = false;
}

void MTriangleMesh::Attach(VertexId vertex, TriangleId triangle)
{
    CMeshVertex& record = m_vertices[vertex];
    if (record.m_referenceCount == record.m_referenceCapacity) {
        const size_t first = m_references.size();
        record.m_referenceCapacity = std::max(2 * record.m_referenceCapacity, kFirstReferenceCapacity);
        m_references.resize(first + record.m_referenceCapacity);
        std::copy_n(&m_references[record.m_firstReference], record.m_referenceCount, &m_references[first]);
        record.m_firstReference = static_cast<uint32_t>(first);
    }
    m_references[record.m_firstReference + record.m_referenceCount++] = triangle;
    record.fanClass = FanClass::Unknown;
}

void MTriangleMesh::Detach(VertexId vertex, TriangleId triangle)
{
    CMeshVertex& record = m_vertices[vertex];
    const auto first = m_references.begin() + record.m_firstReference;
    const auto end = std::remove(first, first + record.m_referenceCount, triangle);
    record.m_referenceCount = static_cast<uint32_t>(end - first);
    record.fanClass = FanClass::Unknown;
}

TriangleId MTriangleMesh::AddTriangle(VertexId a, VertexId b, VertexId c)
{
    if (a == b || b == c || c == a)
        return kNoTriangle;
    const auto triangle = static_cast<TriangleId>(m_triangles.size());
    m_triangles.emplace_back(VertexTriple{a, b, c});
    for (const VertexId vertex : {a, b, c})
        Attach(vertex, triangle);
    ComputeNormal(triangle);
    return triangle;
}

TriangleId MTriangleMesh::AddTriangleAt(Vec3i a, Vec3i b, Vec3i c)
{
    const VertexTriple vertices{FindOrAddVertexAt(a), FindOrAddVertexAt(b), FindOrAddVertexAt(c)};
    return AddTriangle(vertices[0], vertices[1], vertices[2]);
}

void MTriangleMesh::AddMissingTriangles(std::span<const VertexTriple> triples)
{
    for (const auto& [a, b, c] : triples) {
        if (FindTriangleByVertices(a, b, c) == kNoTriangle)
            AddTriangle(a, b, c);
    }
}

void MTriangleMesh::RemoveTriangle(TriangleId triangle, Removal mode)
{
    if (triangle == kNoTriangle || m_triangles[triangle].m_removed)
        return;
    MMeshTriangle& record = m_triangles[triangle];
    for (const VertexId vertex : record.m_vertices)
        Detach(vertex, triangle);
    record.m_removed = true;
    ++m_removedCount;
    Touch();

    if (mode == Removal::Discard)
        return;
    const bool lastIsUnmarked = !m_keptTriangles.empty() && m_keptTriangles.back().visitMark == 0;
    record.visitMark = mode == Removal::KeepAlternating ? lastIsUnmarked : mode == Removal::KeepMarked;
    m_keptTriangles.push_back(record);
}

void MTriangleMesh::RemoveTriangles(std::span<const TriangleId> triangles, Removal mode)
{
    std::vector<VertexId> corners;
    for (const TriangleId triangle : triangles) {
        if (triangle == kNoTriangle || m_triangles[triangle].m_removed)
            continue;
        MMeshTriangle& record = m_triangles[triangle];
        corners.insert(corners.end(), record.m_vertices.begin(), record.m_vertices.end());
        record.m_removed = true;
        ++m_removedCount;
        if (mode != Removal::Discard) {
            const bool lastIsUnmarked = !m_keptTriangles.empty() && m_keptTriangles.back().visitMark == 0;
            record.visitMark =
                mode == Removal::KeepAlternating ? lastIsUnmarked : mode == Removal::KeepMarked;
            m_keptTriangles.push_back(record);
        }
    }
    std::sort(corners.begin(), corners.end());
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    // The triangles that stay keep their order.
    for (const VertexId vertex : corners) {
        CMeshVertex& record = m_vertices[vertex];
        const auto first = m_references.begin() + record.m_firstReference;
        const auto end = std::remove_if(first, first + record.m_referenceCount,
                                        [&](TriangleId triangle) { return m_triangles[triangle].m_removed; });
        record.m_referenceCount = static_cast<uint32_t>(end - first);
        record.fanClass = FanClass::Unknown;
    }
    Touch();
}

void MTriangleMesh::DropRemovedTriangles()
{
    if (m_removedCount == 0)
        return;
    std::vector<TriangleId> newIds(m_triangles.size());
    TriangleId next = 0;
    for (size_t old = 0; old < m_triangles.size(); ++old) {
        newIds[old] = next;
        next += !m_triangles[old].m_removed;
    }
    std::erase_if(m_triangles, [](const MMeshTriangle& triangle) { return triangle.m_removed; });
    for (const CMeshVertex& vertex : m_vertices) {
        for (TriangleId& id :
             std::span(m_references).subspan(vertex.m_firstReference, vertex.m_referenceCount))
            id = newIds[id];
    }
    m_removedCount = 0;
    Touch();
}

bool MTriangleMesh::ReplaceVertex(TriangleId triangle, VertexId from, VertexId to)
{
    MMeshTriangle& record = m_triangles[triangle];
    const int corner = record.FindVertexIndex(from);
    if (corner == MMeshTriangle::kNoCorner)
        return false;
    if (record.Contains(to)) {
        RemoveTriangle(triangle);
        return false;
    }
    record.m_vertices[corner] = to;
    Detach(from, triangle);
    Attach(to, triangle);
    Touch();
    return true;
}

std::vector<VertexId> MTriangleMesh::SplitVertex(VertexId vertex,
                                                 std::span<const std::span<const TriangleId>> groups)
{
    std::vector<VertexId> owners;
    owners.reserve(groups.size());
    Vec3i position = GetPosition(vertex);
    for (const std::span<const TriangleId> group : groups) {
        // None of the group holds an unused vertex, so each triangle simply changes its corner.
        const VertexId own = FindOrAddUnusedVertexNear(position);
        position = GetPosition(own);
        for (const TriangleId triangle : group) {
            MMeshTriangle& record = m_triangles[triangle];
            const int corner = record.FindVertexIndex(vertex);
            if (corner == MMeshTriangle::kNoCorner)
                continue;
            record.m_vertices[corner] = own;
            Attach(own, triangle);
        }
        owners.push_back(own);
    }
    // The triangles that stay keep their order.
    CMeshVertex& record = m_vertices[vertex];
    const auto first = m_references.begin() + record.m_firstReference;
    const auto end = std::remove_if(first, first + record.m_referenceCount, [&](TriangleId triangle) {
        return !m_triangles[triangle].Contains(vertex);
    });
    record.m_referenceCount = static_cast<uint32_t>(end - first);
    record.fanClass = FanClass::Unknown;
    Touch();
    return owners;
}

TriangleId MTriangleMesh::FindOrientedTriangle(const VertexTriple& vertices, TriangleId except) const
{
    const auto [a, b, c] = vertices;
    for (const TriangleId candidate : GetEdgeCandidates(a, b)) {
        const MMeshTriangle& triangle = m_triangles[candidate];
        if (candidate != except && triangle.HasEdge(a, b) && triangle.GetThirdVertex(a, b) == c)
            return candidate;
    }
    return kNoTriangle;
}

TriangleId MTriangleMesh::FindTriangleByVertices(VertexId a, VertexId b, VertexId c) const
{
    return std::min(FindOrientedTriangle({a, b, c}), FindOrientedTriangle({a, c, b}));
}

TriangleId MTriangleMesh::FindDuplicate(TriangleId triangle) const
{
    return FindOrientedTriangle(m_triangles[triangle].m_vertices, triangle);
}

TriangleId MTriangleMesh::FindAdjacent(TriangleId triangle, int edge) const
{
    const VertexId a = m_triangles[triangle][edge];
    const VertexId b = m_triangles[triangle][NextCorner(edge)];
    for (const TriangleId candidate : GetEdgeCandidates(a, b)) {
        if (candidate != triangle && m_triangles[candidate].Contains(a) && m_triangles[candidate].Contains(b))
            return candidate;
    }
    return kNoTriangle;
}

bool MTriangleMesh::IsDegenerate(const MMeshTriangle& triangle) const
{
    const auto [a, b, c] = GetPositions(triangle);
    return a == b || b == c || c == a;
}

void MTriangleMesh::ClearVertexMarks()
{
    for (CMeshVertex& vertex : m_vertices) {
        vertex.mark = 0;
        vertex.nesting = 0;
    }
}

void MTriangleMesh::ClearAllMarks()
{
    for (MMeshTriangle& triangle : m_triangles)
        triangle.visitMark = 0;
    ClearVertexMarks();
}
