#pragma once

// The search for equal keys among many items on all cores, by which the mesh finds repeated positions and
// repeated triangles. A key is three 32-bit numbers: a position, or the vertices of a triangle.

#include "core/system/MemoryOnAllCores.h"
#include "core/system/ParallelParts.h"
#include "meshes/kernel/MVertexIndex.h"

#include <bit>
#include <cstring>
#include <span>

namespace FirstOccurrences {

/// How many items ahead the slots of a table are fetched.
inline constexpr size_t kLookAhead = 8;

/// The keys met so far in one shard, each with the index at which it came first.
class ShardTable {
public:
    explicit ShardTable(size_t expected)
        : m_slots(std::bit_ceil(std::max<size_t>(2 * expected, 16)))
    {
    }

    [[gnu::always_inline]] uint32_t FindOrInsert(Vec3i key, uint32_t hash, uint32_t index)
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
        Vec3i key{};
        uint32_t hash = 0;
        uint32_t index = kEmpty;
    };

    [[nodiscard]] size_t FindSlot(Vec3i key, uint32_t hash) const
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

/// For each of `count` items, the first item with an equal key `keyOf(item)`, into `firsts`. The keys are
/// dealt out to shards by their hashes, each part of the items in order, and each shard is searched on its
/// own in a table that stays in the cache, so the answer is the same however many threads share the work.
template <class KeyOf>
void Find(size_t count, const KeyOf& keyOf, std::span<uint32_t> firsts)
{
    using namespace ParallelParts;
    constexpr int kShardBits = 8;
    constexpr size_t kShardCount = size_t{1} << kShardBits;
    const auto shardOf = [](uint32_t hash) { return hash >> (32 - kShardBits); };
    // The key as plain bytes, so that a large array of them is not cleared first.
    struct Dealt {
        std::array<std::byte, sizeof(Vec3i)> key;
        uint32_t hash;
        uint32_t item;
    };

    BinDealing shards(count, Grain::kMeshItems, kShardCount,
                      [&](size_t item) { return shardOf(HashVertexPosition(keyOf(item))); });
    MScratchArray<Dealt> dealt(count);
    shards.Deal([&](const Part& part, std::span<size_t> next) {
        for (size_t item = part.first; item < part.last; ++item) {
            const Vec3i key = keyOf(item);
            const uint32_t hash = HashVertexPosition(key);
            Dealt& entry = dealt[next[shardOf(hash)]++];
            std::memcpy(entry.key.data(), &key, sizeof key);
            entry.hash = hash;
            entry.item = static_cast<uint32_t>(item);
        }
    });

    ForEachItem(kShardCount, Grain::kLargeItems, [&](size_t shard) {
        const std::span<const Dealt> mine(dealt.data() + shards.Start(shard),
                                          shards.Start(shard + 1) - shards.Start(shard));
        // Those that reach this far are mostly distinct; a table that grows is slower than a large one.
        ShardTable table(mine.size() * 2 / 3);
        for (size_t place = 0; place < mine.size(); ++place) {
            // The slots and the answers lie all over tables larger than the nearest caches.
            if (place + kLookAhead < mine.size()) {
                table.Prefetch(mine[place + kLookAhead].hash);
                __builtin_prefetch(&firsts[mine[place + kLookAhead].item], 1);
            }
            const Dealt& entry = mine[place];
            Vec3i key;
            std::memcpy(&key, entry.key.data(), sizeof key);
            firsts[entry.item] = table.FindOrInsert(key, entry.hash, entry.item);
        }
    });
}

/// Find() for items whose equal keys mostly lie close together, as the corners of a surface do: each part
/// first finds its own distinct keys in a small table, and only those are dealt out.
template <class KeyOf>
void FindNearby(size_t count, const KeyOf& keyOf, std::span<uint32_t> firsts)
{
    using namespace ParallelParts;
    // The distinct items of all parts in order, and for each its place among them; the places of the other
    // items are never read. There are no more distinct items than items, and the pages that stay unwritten
    // cost nothing.
    MScratchArray<uint32_t> distinctItems(count);
    MScratchArray<uint32_t> places(count);
    const size_t distinctCount = CountThenPlace(
        count, Grain::kMeshItems,
        [&](const Part& part) {
            // Most vertices of a closed surface are met six times, but a part sees many just once or twice.
            ShardTable table((part.last - part.first) / 3);
            uint32_t distinct = 0;
            // The keys of the next few items, whose slots are being fetched meanwhile.
            std::array<std::pair<Vec3i, uint32_t>, kLookAhead> ahead;
            const auto fetch = [&](size_t item) {
                const Vec3i key = keyOf(item);
                const uint32_t hash = HashVertexPosition(key);
                table.Prefetch(hash);
                ahead[item % kLookAhead] = {key, hash};
            };
            for (size_t item = part.first; item < std::min(part.first + kLookAhead, part.last); ++item)
                fetch(item);
            for (size_t item = part.first; item < part.last; ++item) {
                const auto [key, hash] = ahead[item % kLookAhead];
                if (item + kLookAhead < part.last)
                    fetch(item + kLookAhead);
                firsts[item] = table.FindOrInsert(key, hash, static_cast<uint32_t>(item));
                distinct += firsts[item] == item ? 1 : 0;
            }
            return distinct;
        },
        [&](const Part& part, size_t start) {
            auto place = static_cast<uint32_t>(start);
            for (size_t item = part.first; item < part.last; ++item) {
                if (firsts[item] == item) {
                    distinctItems[place] = static_cast<uint32_t>(item);
                    places[item] = place++;
                }
            }
        });

    MScratchArray<uint32_t> firstPlaces(distinctCount);
    Find(
        distinctCount, [&](size_t place) { return keyOf(distinctItems[place]); }, firstPlaces);
    ForEachItem(count, Grain::kMeshItems,
                [&](size_t item) { firsts[item] = distinctItems[firstPlaces[places[firsts[item]]]]; });
}

} // namespace FirstOccurrences
