// MTriangleMesh::AddFacets, which turns a list of STL facets into the mesh that reading them one by one
// gives, and the other searches for equal positions that run on all cores.

#include "core/system/MemoryOnAllCores.h"
#include "core/system/ParallelParts.h"
#include "meshes/MTriangleMesh.h"
#include "meshes/files/StlFormat.h"

#include <atomic>
#include <bit>
#include <cstring>
#include <numeric>
#include <utility>

namespace {

/// Work is handed out in parts of this many corners, facets or vertices.
constexpr size_t kGrain = size_t{1} << 16;
/// Below this many facets, the parts would cost more than they save.
constexpr size_t kFewFacets = 4096;
/// How many items ahead the slots of a table are fetched.
constexpr size_t kLookAhead = 8;

bool FitsInUnits(Vec3f millimetres)
{
    const auto fits = [](float value) { return std::abs(value * kUnitsPerMillimetre) < INT32_MAX; };
    return fits(millimetres.x) && fits(millimetres.y) && fits(millimetres.z);
}

// Inlined: it is called for every corner several times.
[[gnu::always_inline]] inline Vec3i ToUnits(Vec3f millimetres)
{
    const Vec3d units = millimetres.As<double>() * kUnitsPerMillimetre;
    return {RoundTo(units.x), RoundTo(units.y), RoundTo(units.z)};
}

bool AllPartsHold(size_t count, const std::function<bool(size_t first, size_t last)>& test)
{
    std::vector<uint8_t> holds((count + kGrain - 1) / kGrain);
    ParallelParts::ForEach(
        count, kGrain, [&](size_t first, size_t last) { holds[first / kGrain] = test(first, last) ? 1 : 0; });
    return std::all_of(holds.begin(), holds.end(), [](uint8_t part) { return part != 0; });
}

/// The keys met so far in one shard, each with the index at which it came first.
template <class Key>
class ShardTable {
public:
    explicit ShardTable(size_t expected)
        : m_slots(std::bit_ceil(std::max<size_t>(2 * expected, 16)))
    {
    }

    [[gnu::always_inline]] uint32_t FindOrInsert(const Key& key, uint32_t hash, uint32_t index)
    {
        if (2 * m_count >= m_slots.size())
            Grow();
        Slot& slot = m_slots[FindSlot(key, hash)];
        if (slot.index == kEmpty) {
            slot = {key, hash, index};
            ++m_count;
        }
        return slot.index;
    }
    /// Asks the processor to fetch the slot where a search for the hash begins, for a later FindOrInsert().
    void Prefetch(uint32_t hash) const { __builtin_prefetch(&m_slots[hash & (m_slots.size() - 1)]); }

private:
    static constexpr uint32_t kEmpty = UINT32_MAX;
    struct Slot {
        Key key{};
        uint32_t hash = 0;
        uint32_t index = kEmpty;
    };

    [[nodiscard]] size_t FindSlot(const Key& key, uint32_t hash) const
    {
        const size_t mask = m_slots.size() - 1;
        for (size_t place = hash & mask;; place = (place + 1) & mask) {
            const Slot& slot = m_slots[place];
            if (slot.index == kEmpty || (slot.hash == hash && slot.key == key))
                return place;
        }
    }

    void Grow()
    {
        std::vector<Slot> old(2 * m_slots.size());
        old.swap(m_slots);
        for (const Slot& slot : old) {
            if (slot.index != kEmpty)
                m_slots[FindSlot(slot.key, slot.hash)] = slot;
        }
    }

    std::vector<Slot> m_slots;
    size_t m_count = 0;
};

/// For each of `count` items, the first item with an equal key, into `firsts`. The keys are dealt out to
/// shards by their hashes, each part of the items in order, and each shard is searched on its own in a table
/// that stays in the cache, so the answer is the same however many threads share the work.
template <class Key, class KeyOf>
void FindFirstOccurrences(size_t count, const KeyOf& keyOf, std::span<uint32_t> firsts)
{
    constexpr int kShardBits = 8;
    constexpr size_t kShardCount = size_t{1} << kShardBits;
    const auto shardOf = [](uint32_t hash) { return hash >> (32 - kShardBits); };
    // The key as plain bytes, so that a large array of them is not cleared first.
    struct Dealt {
        std::array<std::byte, sizeof(Key)> key;
        uint32_t hash;
        uint32_t item;
    };

    // Each part counts its keys by shard, and those counts become the places to which it deals them.
    std::vector<std::array<uint32_t, kShardCount>> places((count + kGrain - 1) / kGrain);
    ParallelParts::ForEach(count, kGrain, [&](size_t first, size_t last) {
        std::array<uint32_t, kShardCount>& counts = places[first / kGrain];
        counts.fill(0);
        for (size_t item = first; item < last; ++item)
            ++counts[shardOf(HashVertexPosition(keyOf(item)))];
    });
    std::array<uint32_t, kShardCount + 1> shardStarts{};
    uint32_t place = 0;
    for (size_t shard = 0; shard < kShardCount; ++shard) {
        shardStarts[shard] = place;
        for (std::array<uint32_t, kShardCount>& part : places)
            place += std::exchange(part[shard], place);
    }
    shardStarts[kShardCount] = place;
    MScratchArray<Dealt> dealt(count);
    ParallelParts::ForEach(count, kGrain, [&](size_t first, size_t last) {
        std::array<uint32_t, kShardCount>& next = places[first / kGrain];
        for (size_t item = first; item < last; ++item) {
            const Key key = keyOf(item);
            const uint32_t hash = HashVertexPosition(key);
            Dealt& entry = dealt[next[shardOf(hash)]++];
            std::memcpy(entry.key.data(), &key, sizeof key);
            entry.hash = hash;
            entry.item = static_cast<uint32_t>(item);
        }
    });

    ParallelParts::ForEach(kShardCount, 1, [&](size_t shard, size_t) {
        const std::span<const Dealt> mine(dealt.data() + shardStarts[shard],
                                          shardStarts[shard + 1] - shardStarts[shard]);
        // Those that reach this far are mostly distinct; a table that grows is slower than a large one.
        ShardTable<Key> table(mine.size() * 2 / 3);
        for (size_t place = 0; place < mine.size(); ++place) {
            // The slots and the answers lie all over tables larger than the nearest caches.
            if (place + kLookAhead < mine.size()) {
                table.Prefetch(mine[place + kLookAhead].hash);
                __builtin_prefetch(&firsts[mine[place + kLookAhead].item], 1);
            }
            const Dealt& entry = mine[place];
            Key key;
            std::memcpy(&key, entry.key.data(), sizeof key);
            firsts[entry.item] = table.FindOrInsert(key, entry.hash, entry.item);
        }
    });
}

/// Numbers the items that pass in order, from 0, into `numbers`; the others get kNoVertex. Returns the
/// count of those that pass.
template <class Passes>
uint32_t NumberInOrder(size_t count, const Passes& passes, std::span<uint32_t> numbers)
{
    std::vector<uint32_t> partStarts((count + kGrain - 1) / kGrain + 1);
    ParallelParts::ForEach(count, kGrain, [&](size_t first, size_t last) {
        uint32_t passed = 0;
        for (size_t i = first; i < last; ++i)
            passed += passes(i) ? 1 : 0;
        partStarts[first / kGrain + 1] = passed;
    });
    std::partial_sum(partStarts.begin(), partStarts.end(), partStarts.begin());
    ParallelParts::ForEach(count, kGrain, [&](size_t first, size_t last) {
        uint32_t next = partStarts[first / kGrain];
        for (size_t i = first; i < last; ++i)
            numbers[i] = passes(i) ? next++ : kNoVertex;
    });
    return partStarts.back();
}

/// FindFirstOccurrences() for items whose equal keys mostly lie close together, as the corners of a surface
/// do: each part first finds its own distinct keys in a small table, and only those are dealt out.
template <class Key, class KeyOf>
void FindFirstNearbyOccurrences(size_t count, const KeyOf& keyOf, std::span<uint32_t> firsts)
{
    const size_t partCount = (count + kGrain - 1) / kGrain;
    std::vector<uint32_t> partItems(partCount + 1);
    ParallelParts::ForEach(count, kGrain, [&](size_t first, size_t last) {
        // Most vertices of a closed surface are met six times, but a part sees many just once or twice.
        ShardTable<Key> table((last - first) / 3);
        uint32_t distinct = 0;
        // The keys of the next few items, whose slots are being fetched meanwhile.
        std::array<std::pair<Key, uint32_t>, kLookAhead> ahead;
        const auto fetch = [&](size_t item) {
            const Key key = keyOf(item);
            const uint32_t hash = HashVertexPosition(key);
            table.Prefetch(hash);
            ahead[item % kLookAhead] = {key, hash};
        };
        for (size_t item = first; item < std::min(first + kLookAhead, last); ++item)
            fetch(item);
        for (size_t item = first; item < last; ++item) {
            const auto [key, hash] = ahead[item % kLookAhead];
            if (item + kLookAhead < last)
                fetch(item + kLookAhead);
            firsts[item] = table.FindOrInsert(key, hash, static_cast<uint32_t>(item));
            distinct += firsts[item] == item ? 1 : 0;
        }
        partItems[first / kGrain + 1] = distinct;
    });
    std::partial_sum(partItems.begin(), partItems.end(), partItems.begin());

    // The distinct items of all parts in order, and for each its place among them; the places of the
    // other items are never read.
    MScratchArray<uint32_t> distinctItems(partItems.back());
    MScratchArray<uint32_t> places(count);
    ParallelParts::ForEach(count, kGrain, [&](size_t first, size_t last) {
        uint32_t place = partItems[first / kGrain];
        for (size_t item = first; item < last; ++item) {
            if (firsts[item] == item) {
                distinctItems[place] = static_cast<uint32_t>(item);
                places[item] = place++;
            }
        }
    });
    MScratchArray<uint32_t> firstPlaces(distinctItems.size());
    FindFirstOccurrences<Key>(
        distinctItems.size(), [&](size_t place) { return keyOf(distinctItems[place]); }, firstPlaces);
    ParallelParts::ForEach(count, kGrain, [&](size_t first, size_t last) {
        for (size_t item = first; item < last; ++item)
            firsts[item] = distinctItems[firstPlaces[places[firsts[item]]]];
    });
}

} // namespace

bool MTriangleMesh::AddFacets(std::span<const MStlFacet> facets, bool keepComputedNormals)
{
    const bool fit = AllPartsHold(facets.size(), [&](size_t first, size_t last) {
        return std::all_of(facets.begin() + first, facets.begin() + last, [](const MStlFacet& facet) {
            return std::all_of(facet.corners.begin(), facet.corners.end(), FitsInUnits);
        });
    });
    if (!fit)
        return false;
    if (facets.empty())
        return true;
    // Ids and corners are counted in 32 bits.
    if (facets.size() < kFewFacets || facets.size() >= UINT32_MAX / 3 || !m_vertices.empty()
        || !m_triangles.empty()) {
        AddFacetsOneByOne(facets, keepComputedNormals);
        ComputeBounds();
    } else {
        AddFacetsToEmptyMesh(facets, keepComputedNormals);
    }
    return true;
}

void MTriangleMesh::AddFacetsOneByOne(std::span<const MStlFacet> facets, bool keepComputedNormals)
{
    Reserve(facets.size());
    for (const MStlFacet& facet : facets) {
        const auto& [a, b, c] = facet.corners;
        const TriangleId triangle = AddTriangleAt(ToUnits(a), ToUnits(b), ToUnits(c));
        if (triangle == kNoTriangle)
            continue;
        if (FindDuplicate(triangle) != kNoTriangle)
            RemoveTriangle(triangle);
        else if (!keepComputedNormals && IsFinite(facet.normal) && facet.normal != Vec3f{})
            m_triangles[triangle].m_normal = facet.normal;
    }
    DropRemovedTriangles();
}

void MTriangleMesh::AddFacetsToEmptyMesh(std::span<const MStlFacet> facets, bool keepComputedNormals)
{
    // The tables of the corners are given up before the triangles are linked, which needs memory of its own.
    PlaceFacets(facets, keepComputedNormals);
    LinkTriangles();
    DropRepeatedTriangles();
    Touch();
}

void MTriangleMesh::PlaceFacets(std::span<const MStlFacet> facets, bool keepComputedNormals)
{
    // A vertex comes where its position is met first, and a triangle stays unless it has two equal corners
    // or repeats an earlier one, as when the facets are added one by one.
    const size_t cornerCount = 3 * facets.size();
    const auto positionOf = [&](size_t corner) { return ToUnits(facets[corner / 3].corners[corner % 3]); };
    MScratchArray<uint32_t> firstCorners(cornerCount);
    FindFirstNearbyOccurrences<Vec3i>(cornerCount, positionOf, firstCorners);
    const auto isFirst = [&](size_t corner) { return firstCorners[corner] == corner; };
    // Numbered at first corners; the others take the vertex of their first corner below.
    MScratchArray<uint32_t> vertexOfCorner(cornerCount);
    const uint32_t vertexCount = NumberInOrder(cornerCount, isFirst, vertexOfCorner);

    // Each part of the facets takes the vertices of the corners that repeat an earlier one, and never
    // writes where another part reads.
    const auto verticesOf = [&](size_t facet) {
        return VertexTriple{vertexOfCorner[3 * facet], vertexOfCorner[3 * facet + 1],
                            vertexOfCorner[3 * facet + 2]};
    };
    MScratchArray<uint32_t> triangleOfFacet(facets.size());
    const uint32_t triangleCount = NumberInOrder(
        facets.size(),
        [&](size_t facet) {
            for (size_t corner = 3 * facet; corner < 3 * facet + 3; ++corner) {
                if (!isFirst(corner))
                    vertexOfCorner[corner] = vertexOfCorner[firstCorners[corner]];
            }
            const auto [a, b, c] = verticesOf(facet);
            return a != b && b != c && c != a;
        },
        triangleOfFacet);

    ReserveOnAllCores(m_vertices, vertexCount);
    ReserveOnAllCores(m_triangles, triangleCount);
    // Each on a thread of its own.
    ParallelParts::ForEach(2, 1, [&](size_t array, size_t) {
        if (array == 0)
            m_vertices.assign(vertexCount, CMeshVertex(Vec3i{}));
        else
            m_triangles.assign(triangleCount, MMeshTriangle(VertexTriple{}));
    });
    std::vector<Box3i> partBounds((facets.size() + kGrain - 1) / kGrain);
    ParallelParts::ForEach(facets.size(), kGrain, [&](size_t first, size_t last) {
        Box3i& bounds = partBounds[first / kGrain];
        for (size_t facet = first; facet < last; ++facet) {
            for (size_t corner = 3 * facet; corner < 3 * facet + 3; ++corner) {
                if (isFirst(corner)) {
                    const Vec3i position = positionOf(corner);
                    m_vertices[vertexOfCorner[corner]].m_position = position;
                    bounds.Add(position);
                }
            }
            if (triangleOfFacet[facet] == kNoTriangle)
                continue;
            const Vec3f normal = facets[facet].normal;
            MMeshTriangle& triangle = m_triangles[triangleOfFacet[facet]];
            triangle = MMeshTriangle(verticesOf(facet));
            // The corners are where their vertices are, which another part may not have placed yet.
            triangle.m_normal = !keepComputedNormals && IsFinite(normal) && normal != Vec3f{}
                                    ? normal
                                    : UnitNormal({positionOf(3 * facet), positionOf(3 * facet + 1),
                                                  positionOf(3 * facet + 2)});
        }
    });
    m_bounds = {};
    for (const Box3i& bounds : partBounds)
        m_bounds.Add(bounds);
}

void MTriangleMesh::DropRepeatedTriangles()
{
    // An earlier triangle of the same vertices is among those of each of them, so the fewest are searched.
    // Where even those are many, as at the hub of a huge fan or along an edge that countless facets share,
    // the triangles are found by their vertices in a table instead; a repeat of such a triangle has the same
    // vertices and so is found there too.
    constexpr uint32_t kLongestSearch = 32;
    std::vector<uint8_t> repeats(m_triangles.size());
    std::vector<uint8_t> crowded(m_triangles.size());
    const auto fewestAt = [&](const VertexTriple& vertices) {
        VertexId fewest = vertices[0];
        // Nearly always the first will do, and the others' records need not be fetched.
        if (m_vertices[fewest].m_referenceCount <= kLongestSearch)
            return fewest;
        for (const VertexId vertex : vertices) {
            if (m_vertices[vertex].m_referenceCount < m_vertices[fewest].m_referenceCount)
                fewest = vertex;
        }
        return fewest;
    };
    bool anyRepeat = !AllPartsHold(m_triangles.size(), [&](size_t first, size_t last) {
        bool none = true;
        for (size_t id = first; id < last; ++id) {
            const auto [a, b, c] = m_triangles[id].m_vertices;
            const VertexId fewest = fewestAt({a, b, c});
            if (m_vertices[fewest].m_referenceCount > kLongestSearch) {
                crowded[id] = 1;
                continue;
            }
            // The triangles at a vertex come in ascending order.
            for (const TriangleId earlier : GetTrianglesAt(fewest)) {
                if (earlier >= id)
                    break;
                const MMeshTriangle& other = m_triangles[earlier];
                if (other.HasEdge(a, b) && other.GetThirdVertex(a, b) == c) {
                    repeats[id] = 1;
                    none = false;
                    break;
                }
            }
        }
        return none;
    });

    std::vector<uint32_t> crowdedIds;
    for (size_t id = 0; id < m_triangles.size(); ++id) {
        if (crowded[id] != 0)
            crowdedIds.push_back(static_cast<uint32_t>(id));
    }
    if (!crowdedIds.empty()) {
        // The vertices from the least on, in their cyclic order: equal for the same oriented triangle.
        const auto keyOf = [&](size_t place) {
            const auto [a, b, c] = m_triangles[crowdedIds[place]].m_vertices;
            const auto asKey = [](VertexId x, VertexId y, VertexId z) {
                return Vec3i{static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(z)};
            };
            return a < b && a < c ? asKey(a, b, c) : b < c ? asKey(b, c, a) : asKey(c, a, b);
        };
        std::vector<uint32_t> firsts(crowdedIds.size());
        FindFirstOccurrences<Vec3i>(crowdedIds.size(), keyOf, std::span(firsts));
        for (size_t place = 0; place < crowdedIds.size(); ++place) {
            if (firsts[place] != place) {
                repeats[crowdedIds[place]] = 1;
                anyRepeat = true;
            }
        }
    }
    if (!anyRepeat)
        return;
    TriangleId kept = 0;
    for (size_t id = 0; id < m_triangles.size(); ++id) {
        if (repeats[id] == 0)
            m_triangles[kept++] = m_triangles[id];
    }
    m_triangles.erase(m_triangles.begin() + kept, m_triangles.end());
    LinkTriangles();
}

void MTriangleMesh::LinkTriangles()
{
    // Each vertex gets a slice just large enough, with its triangles in ascending order. The parts of the
    // triangles count and place their references side by side, so each slice is sorted at the end; but all
    // the cores would queue for the counters of a vertex with very many triangles, and would place those in
    // any order, so each part places its own references to such a vertex, after those of the parts before.
    // So few vertices can have as many that a table of them for each part stays small beside the mesh.
    constexpr size_t kLeastCrowded = 1 << 12;
    const auto crowdedCount = static_cast<uint32_t>(std::max(kLeastCrowded, m_triangles.size() / 1024));
    const auto countAt = [&](VertexId vertex) {
        return std::atomic_ref(m_vertices[vertex].m_referenceCount);
    };
    ParallelParts::ForEach(m_vertices.size(), kGrain, [&](size_t first, size_t last) {
        for (size_t vertex = first; vertex < last; ++vertex)
            m_vertices[vertex].m_referenceCount = 0;
    });
    ParallelParts::ForEach(m_triangles.size(), kGrain, [&](size_t first, size_t last) {
        // Counts gather in a few slots before they go to the vertices, so that a vertex that all the
        // triangles share is not counted by all the cores at once; a surface's neighbours count there too.
        constexpr size_t kSlots = 64;
        std::array<std::pair<VertexId, uint32_t>, kSlots> pending;
        pending.fill({kNoVertex, 0});
        const auto flush = [&](const std::pair<VertexId, uint32_t>& slot) {
            if (slot.first != kNoVertex)
                countAt(slot.first).fetch_add(slot.second, std::memory_order_relaxed);
        };
        for (size_t id = first; id < last; ++id) {
            for (const VertexId vertex : m_triangles[id].m_vertices) {
                std::pair<VertexId, uint32_t>& slot = pending[vertex % kSlots];
                if (slot.first == vertex) {
                    ++slot.second;
                } else {
                    flush(slot);
                    slot = {vertex, 1};
                }
            }
        }
        std::for_each(pending.begin(), pending.end(), flush);
    });

    const size_t vertexParts = (m_vertices.size() + kGrain - 1) / kGrain;
    std::vector<uint32_t> partStarts(vertexParts + 1);
    std::vector<std::vector<VertexId>> crowdedOfPart(vertexParts);
    ParallelParts::ForEach(m_vertices.size(), kGrain, [&](size_t first, size_t last) {
        uint32_t references = 0;
        for (size_t vertex = first; vertex < last; ++vertex) {
            references += m_vertices[vertex].m_referenceCount;
            if (m_vertices[vertex].m_referenceCount > crowdedCount)
                crowdedOfPart[first / kGrain].push_back(static_cast<VertexId>(vertex));
        }
        partStarts[first / kGrain + 1] = references;
    });
    std::partial_sum(partStarts.begin(), partStarts.end(), partStarts.begin());
    ParallelParts::ForEach(m_vertices.size(), kGrain, [&](size_t first, size_t last) {
        uint32_t next = partStarts[first / kGrain];
        for (size_t vertex = first; vertex < last; ++vertex) {
            CMeshVertex& record = m_vertices[vertex];
            record.m_firstReference = next;
            record.m_referenceCapacity = record.m_referenceCount;
            next += record.m_referenceCount;
            record.m_referenceCount = 0;
        }
    });

    // The crowded vertices get numbers, and each part of the triangles the place in each one's slice from
    // which it puts its references there.
    std::vector<VertexId> crowded;
    for (const std::vector<VertexId>& part : crowdedOfPart)
        crowded.insert(crowded.end(), part.begin(), part.end());
    const size_t triangleParts = (m_triangles.size() + kGrain - 1) / kGrain;
    std::vector<uint32_t> crowdedNumbers;
    std::vector<uint32_t> crowdedPlaces;
    if (!crowded.empty()) {
        crowdedNumbers.assign(m_vertices.size(), kNoVertex);
        for (uint32_t number = 0; number < crowded.size(); ++number)
            crowdedNumbers[crowded[number]] = number;
        crowdedPlaces.assign(triangleParts * crowded.size(), 0);
        ParallelParts::ForEach(m_triangles.size(), kGrain, [&](size_t first, size_t last) {
            uint32_t* counts = &crowdedPlaces[first / kGrain * crowded.size()];
            for (size_t id = first; id < last; ++id) {
                for (const VertexId vertex : m_triangles[id].m_vertices) {
                    if (crowdedNumbers[vertex] != kNoVertex)
                        ++counts[crowdedNumbers[vertex]];
                }
            }
        });
        for (size_t number = 0; number < crowded.size(); ++number) {
            uint32_t place = m_vertices[crowded[number]].m_firstReference;
            for (size_t part = 0; part < triangleParts; ++part) {
                uint32_t& placeOfPart = crowdedPlaces[part * crowded.size() + number];
                place += std::exchange(placeOfPart, place);
            }
        }
    }

    m_references.clear();
    ReserveOnAllCores(m_references, partStarts.back());
    m_references.resize(partStarts.back());
    ParallelParts::ForEach(m_triangles.size(), kGrain, [&](size_t first, size_t last) {
        uint32_t* places = crowded.empty() ? nullptr : &crowdedPlaces[first / kGrain * crowded.size()];
        for (size_t id = first; id < last; ++id) {
            for (const VertexId vertex : m_triangles[id].m_vertices) {
                if (places && crowdedNumbers[vertex] != kNoVertex) {
                    m_references[places[crowdedNumbers[vertex]]++] = static_cast<TriangleId>(id);
                    continue;
                }
                const uint32_t slot = countAt(vertex).fetch_add(1, std::memory_order_relaxed);
                m_references[m_vertices[vertex].m_firstReference + slot] = static_cast<TriangleId>(id);
            }
        }
    });
    for (const VertexId vertex : crowded)
        m_vertices[vertex].m_referenceCount = m_vertices[vertex].m_referenceCapacity;
    ParallelParts::ForEach(m_vertices.size(), kGrain, [&](size_t first, size_t last) {
        for (size_t vertex = first; vertex < last; ++vertex) {
            const CMeshVertex& record = m_vertices[vertex];
            const auto slice = m_references.begin() + record.m_firstReference;
            // Nearly always in order already: only parts that meet at a vertex may place its references out
            // of order.
            if (!std::is_sorted(slice, slice + record.m_referenceCount))
                std::sort(slice, slice + record.m_referenceCount);
        }
    });
    // The index is built when it is first asked.
    m_indexStale = true;
}
