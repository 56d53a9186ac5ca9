/*
 * Keeps vertex ids in an open-addressed table whose size is zero or a power of two, so a mask
 * replaces the modulo. Collisions move on to the next slot, and positions are compared through the
 * caller's vertex records.
 */
#include "meshes/kernel/MVertexIndex.h"

#include <bit>

namespace {

constexpr size_t kLeastSlotCount = 16;

} // namespace

VertexId MVertexIndex::Insert(VertexId vertex, Vec3i position, std::span<const CMeshVertex> vertices)
{
    // Growing at half full leaves empty slots that end every search; it also gives an empty table
    // its first 16. With 8 of 16 taken, the next call doubles to 32.
    if (2 * m_count >= m_slots.size())
        Grow();
    const uint32_t hash = HashVertexPosition(position);
    Slot& slot = m_slots[FindSlot(position, hash, vertices)];
    if (slot.vertex == kNoVertex) {
        slot = {vertex, hash};
        ++m_count;
    }
    return slot.vertex;
}

void MVertexIndex::Prefetch(Vec3i position) const
{
    if (!m_slots.empty())
        __builtin_prefetch(&m_slots[HashVertexPosition(position) & (m_slots.size() - 1)]);
}

void MVertexIndex::Reset(size_t expectedCount)
{
    // For 100 vertices this makes 256 slots, so none of those inserts has to grow the table.
    m_slots = std::vector<Slot>(expectedCount == 0 ? 0 : std::bit_ceil(2 * expectedCount));
    m_count = 0;
}

size_t MVertexIndex::FindSlot(Vec3i position, uint32_t hash, std::span<const CMeshVertex> vertices) const
{
    const size_t mask = m_slots.size() - 1;
    for (size_t place = hash & mask;; place = (place + 1) & mask) {
        const Slot& slot = m_slots[place];
        if (slot.vertex == kNoVertex
            || (slot.hash == hash && vertices[slot.vertex].GetPosition() == position))
            return place;
    }
}

void MVertexIndex::Grow()
{
    std::vector<Slot> larger(std::max(2 * m_slots.size(), kLeastSlotCount));
    const size_t mask = larger.size() - 1;
    for (const Slot& slot : m_slots) {
        if (slot.vertex == kNoVertex)
            continue;
        // Stored positions are distinct, so the saved hash suffices and no vertex record is read.
        size_t place = slot.hash & mask;
        while (larger[place].vertex != kNoVertex)
            place = (place + 1) & mask;
        larger[place] = slot;
    }
    m_slots = std::move(larger);
}
