#pragma once

#include "meshes/kernel/CMeshVertex.h"
#include "meshes/kernel/MeshIds.h"

#include <span>
#include <vector>

/// The hash of a position by which vertices are found; every bit of a coordinate counts.
[[nodiscard]] inline uint32_t HashVertexPosition(Vec3i position)
{
    // Surfaces from a scan have their vertices on a grid, so every bit has to be mixed in.
    constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15;
    uint64_t hash = 0;
    for (const int32_t coordinate : {position.x, position.y, position.z}) {
        hash = (hash ^ static_cast<uint32_t>(coordinate)) * kMultiplier;
        hash ^= hash >> 32;
    }
    return static_cast<uint32_t>(hash);
}

/// Finds the vertices of a mesh by position: a hash table of ids, whose keys stay in the vertex records.
class MVertexIndex {
public:
    /// Enters a vertex unless its position is taken, and returns the vertex that then holds the position.
    VertexId Insert(VertexId vertex, Vec3i position, std::span<const CMeshVertex> vertices);
    /// Asks the processor to fetch the slot where a search for the position begins, for a later Insert().
    void Prefetch(Vec3i position) const;
    /// Empties the table and makes room for that many vertices.
    void Reset(size_t expectedCount);

private:
    struct Slot {
        VertexId vertex = kNoVertex;
        uint32_t hash = 0;
    };

    [[nodiscard]] size_t FindSlot(Vec3i position, uint32_t hash, std::span<const CMeshVertex> vertices) const;
    void Grow();

    std::vector<Slot> m_slots;
    size_t m_count = 0;
};
