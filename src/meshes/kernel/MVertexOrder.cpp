#include "meshes/kernel/MVertexOrder.h"

#include "core/system/ParallelParts.h"
#include "meshes/MTriangleMesh.h"

#include <bit>
#include <numeric>

namespace {

using namespace ParallelParts;

/// A vertex with its position packed into one number that sorts in the order z, x, y.
struct PackedVertex {
    uint64_t key;
    VertexId vertex;
};

/// Sorts by key and keeps the order of equal keys: a radix sort, a digit at a time from the lowest, each
/// digit's items dealt to their places part by part.
void SortPacked(std::vector<PackedVertex>& items, int keyBits)
{
    constexpr int kDigitBits = 11;
    constexpr size_t kDigits = size_t{1} << kDigitBits;
    const int digitCount = (keyBits + kDigitBits - 1) / kDigitBits;
    std::vector<PackedVertex> sorted(items.size());
    for (int digit = 0; digit < digitCount; ++digit) {
        const auto digitOf = [&](size_t i) { return items[i].key >> (digit * kDigitBits) & (kDigits - 1); };
        BinDealing byDigit(items.size(), Grain::kMeshItems, kDigits, digitOf);
        if (byDigit.InOneBin())
            continue;
        byDigit.Deal([&](const Part& part, std::span<size_t> next) {
            for (size_t i = part.first; i < part.last; ++i)
                sorted[next[digitOf(i)]++] = items[i];
        });
        items.swap(sorted);
    }
}

} // namespace

std::vector<VertexId> MVertexOrder::GetAll() const
{
    std::vector<VertexId> order(m_mesh.GetVertexCount());
    std::iota(order.begin(), order.end(), 0);
    Sort(order);
    return order;
}

void MVertexOrder::Sort(std::vector<VertexId>& vertices) const
{
    if (!SortInOneWord(vertices))
        SortInTwoWords(vertices);
}

std::vector<uint32_t> MVertexOrder::GetPlaces() const
{
    std::vector<uint32_t> places(m_mesh.GetVertexCount());
    uint32_t place = 0;
    for (const VertexId vertex : GetAll())
        places[vertex] = place++;
    return places;
}

bool MVertexOrder::SortInOneWord(std::vector<VertexId>& vertices) const
{
    // Equal positions keep the order in which they come, which must therefore be that of the ids.
    if (vertices.empty() || !std::is_sorted(vertices.begin(), vertices.end()))
        return false;
    const Box3i box = ReduceParts(
        vertices.size(), Grain::kMeshItems, Box3i{},
        [&](const Part& part) {
            Box3i partBox;
            for (size_t i = part.first; i < part.last; ++i)
                partBox.Add(m_mesh.GetPosition(vertices[i]));
            return partBox;
        },
        [](Box3i all, const Box3i& part) {
            all.Add(part);
            return all;
        });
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
    ForEachItem(vertices.size(), Grain::kMeshItems, [&](size_t i) {
        const Vec3i position = m_mesh.GetPosition(vertices[i]);
        items[i] = {field(position, 2, xBits + yBits) | field(position, 0, yBits) | offset(position, 1),
                    vertices[i]};
    });
    SortPacked(items, xBits + yBits + zBits);
    ForEachItem(vertices.size(), Grain::kMeshItems, [&](size_t i) { vertices[i] = items[i].vertex; });
    return true;
}

void MVertexOrder::SortInTwoWords(std::vector<VertexId>& vertices) const
{
    // Packed keys sort several times faster than ids that lead to the records.
    const auto rank = [](int32_t coordinate) {
        return static_cast<uint64_t>(int64_t{coordinate} - INT32_MIN);
    };
    std::vector<std::pair<uint64_t, uint64_t>> keys;
    keys.reserve(vertices.size());
    for (const VertexId vertex : vertices) {
        const Vec3i position = m_mesh.GetPosition(vertex);
        keys.emplace_back(rank(position.z) << 32 | rank(position.x), rank(position.y) << 32 | vertex);
    }
    std::sort(keys.begin(), keys.end());
    for (size_t i = 0; i < keys.size(); ++i)
        vertices[i] = static_cast<VertexId>(keys[i].second);
}
