// The links between the vertices and the triangles of MTriangleMesh, made on all cores.

#include "core/system/MemoryOnAllCores.h"
#include "core/system/ParallelParts.h"
#include "meshes/MTriangleMesh.h"
#include "meshes/kernel/FirstOccurrences.h"

#include <atomic>
#include <utility>

using namespace ParallelParts;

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
    const auto findRepeats = [&](const Part& part) {
        bool none = true;
        for (size_t id = part.first; id < part.last; ++id) {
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
    };
    bool anyRepeat = !ReduceParts(m_triangles.size(), Grain::kMeshItems, true, findRepeats,
                                  [](bool all, bool part) { return all && part; });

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
        FirstOccurrences::Find(crowdedIds.size(), keyOf, std::span(firsts));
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
    ForEachItem(m_vertices.size(), Grain::kMeshItems,
                [&](size_t vertex) { m_vertices[vertex].m_referenceCount = 0; });
    ForEachPart(m_triangles.size(), Grain::kMeshItems, [&](const Part& part) {
        // Counts gather in a few slots before they go to the vertices, so that a vertex that all the
        // triangles share is not counted by all the cores at once; a surface's neighbours count there too.
        constexpr size_t kSlots = 64;
        std::array<std::pair<VertexId, uint32_t>, kSlots> pending;
        pending.fill({kNoVertex, 0});
        const auto flush = [&](const std::pair<VertexId, uint32_t>& slot) {
            if (slot.first != kNoVertex)
                countAt(slot.first).fetch_add(slot.second, std::memory_order_relaxed);
        };
        for (size_t id = part.first; id < part.last; ++id) {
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

    std::vector<std::vector<VertexId>> crowdedOfPart(PartCount(m_vertices.size(), Grain::kMeshItems));
    const size_t referenceCount = CountThenPlace(
        m_vertices.size(), Grain::kMeshItems,
        [&](const Part& part) {
            size_t references = 0;
            for (size_t vertex = part.first; vertex < part.last; ++vertex) {
                references += m_vertices[vertex].m_referenceCount;
                if (m_vertices[vertex].m_referenceCount > crowdedCount)
                    crowdedOfPart[part.index].push_back(static_cast<VertexId>(vertex));
            }
            return references;
        },
        [&](const Part& part, size_t start) {
            auto next = static_cast<uint32_t>(start);
            for (size_t vertex = part.first; vertex < part.last; ++vertex) {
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
    const size_t triangleParts = PartCount(m_triangles.size(), Grain::kMeshItems);
    std::vector<uint32_t> crowdedNumbers;
    std::vector<uint32_t> crowdedPlaces;
    if (!crowded.empty()) {
        crowdedNumbers.assign(m_vertices.size(), kNoVertex);
        for (uint32_t number = 0; number < crowded.size(); ++number)
            crowdedNumbers[crowded[number]] = number;
        crowdedPlaces.assign(triangleParts * crowded.size(), 0);
        ForEachPart(m_triangles.size(), Grain::kMeshItems, [&](const Part& part) {
            uint32_t* counts = &crowdedPlaces[part.index * crowded.size()];
            for (size_t id = part.first; id < part.last; ++id) {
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
    ReserveOnAllCores(m_references, referenceCount);
    m_references.resize(referenceCount);
    ForEachPart(m_triangles.size(), Grain::kMeshItems, [&](const Part& part) {
        uint32_t* places = crowded.empty() ? nullptr : &crowdedPlaces[part.index * crowded.size()];
        for (size_t id = part.first; id < part.last; ++id) {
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
    ForEachItem(m_vertices.size(), Grain::kMeshItems, [&](size_t vertex) {
        const CMeshVertex& record = m_vertices[vertex];
        const auto slice = m_references.begin() + record.m_firstReference;
        // Nearly always in order already: only parts that meet at a vertex may place its references out of
        // order.
        if (!std::is_sorted(slice, slice + record.m_referenceCount))
            std::sort(slice, slice + record.m_referenceCount);
    });
    // The index is built when it is first asked.
    m_indexStale = true;
}
