#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

/// Pure computation inside one step of the program (sampling a picture, drawing a frame) split over the
/// processor's cores. The program has this one pool of threads.
///
/// The one-core promise: the parts of a call depend only on the count and the grain, never on the number of
/// cores or on timing, and each part runs exactly once. So a body that writes only what its own part owns
/// gives the same result on one core as on many. Every form below keeps that promise on top of ForEach():
/// whatever it gathers from the parts (values, counts, places) it combines on the calling thread in the
/// order of the parts, so its result is the one of running the parts one after the other on one core.
/// Bodies must not show anything or send notices: the program's logic stays on its one thread.
namespace ParallelParts {

/// The threads that share the work, this one included: VELONMARK_THREADS when that is set to a number from
/// 1 on (1 runs every part on the calling thread), otherwise one for each core that the process may run on
/// (which taskset or a container may limit). SetThreadCount() overrides both.
[[nodiscard]] int GetThreadCount();

/// Makes the calls that start from now on share their work among so many threads; 0 returns to the count
/// above. For comparing the results of one core with those of several.
void SetThreadCount(int count);

/// Calls `body(first, last)` for the consecutive parts [first, last) of [0, count), each `grain` long but the
/// last, on this thread and the pool's, and returns when all have run. A grain of 0 counts as 1. A call from
/// inside a body, or while another thread's call runs, does its parts on its own thread. When a body throws,
/// the parts that have not begun are left out, and the first exception is thrown here once the others have
/// ended.
void ForEach(size_t count, size_t grain, const std::function<void(size_t first, size_t last)>& body);

/// Whether this thread is running a body of ForEach, or of a form below, now, on any number of threads. For
/// checks that some work stays on the program's thread.
[[nodiscard]] bool IsRunningBody();

/// The grains of the program's steps, side by side. A part takes long enough that handing it out costs
/// little beside its work, and is short enough that the parts share out uneven work among the cores.
namespace Grain {
/// Items of a mesh that take some nanoseconds each: vertices, triangles, facets, corners, references.
inline constexpr size_t kMeshItems = size_t{1} << 16;
/// Triangles that the mesh encoder copies or compares.
inline constexpr size_t kEncodedTriangles = size_t{1} << 15;
/// Vertices whose triangles are compared with each other, as the encoder finds the edges between them.
inline constexpr size_t kVertexFans = size_t{1} << 14;
/// Vertices that a view maps into its pane.
inline constexpr size_t kMappedVertices = size_t{1} << 14;
/// Rows of a picture: slice images, the planes of a mask, the runs of rows of the rasteriser.
inline constexpr size_t kPictureRows = 16;
/// Triangles that the rasteriser prepares in one run.
inline constexpr size_t kRasterTriangles = size_t{1} << 13;
/// Bytes of fresh memory that one thread faults in at a time.
inline constexpr size_t kFaultedBytes = size_t{4} << 20;
/// Items that take long each (a file to convert, a slab of a surface, a shard of a table, a piece of a
/// stream): one to a part.
inline constexpr size_t kLargeItems = 1;
} // namespace Grain

/// Below so many, sharing the work would cost more than it saves, and it stays on the calling thread.
namespace Fewest {
inline constexpr size_t kMeshFacets = 4096;
inline constexpr size_t kRasterTriangles = 2 * Grain::kRasterTriangles;
inline constexpr size_t kFaultedBytes = size_t{8} << 20;
} // namespace Fewest

/// One part of a call: its place `index` among the parts, and its items [first, last).
struct Part {
    size_t index = 0;
    size_t first = 0;
    size_t last = 0;
};

/// The number of parts into which `grain` cuts [0, count): count / grain, rounded up. A grain of 0 counts
/// as 1.
[[nodiscard]] constexpr size_t PartCount(size_t count, size_t grain)
{
    grain = std::max<size_t>(grain, 1);
    return count == 0 ? 0 : (count - 1) / grain + 1;
}

/// The index of the part that holds `item` when `grain` cuts the items into parts. A grain of 0 counts as 1.
[[nodiscard]] constexpr size_t PartOf(size_t item, size_t grain)
{
    return item / std::max<size_t>(grain, 1);
}

/// ForEach() that hands each part its index as well: `body(Part)`. A body may keep what it finds in slot
/// `part.index` of an array of PartCount() slots.
template <class Body>
void ForEachPart(size_t count, size_t grain, const Body& body)
{
    ForEach(count, grain, [&](size_t first, size_t last) { body(Part{PartOf(first, grain), first, last}); });
}

/// ForEach() for work that is the same for each item on its own: `body(item)` for every item of [0, count).
template <class Body>
void ForEachItem(size_t count, size_t grain, const Body& body)
{
    ForEach(count, grain, [&](size_t first, size_t last) {
        for (size_t item = first; item < last; ++item)
            body(item);
    });
}

/// What `body(Part) -> T` gives for each part, in the order of the parts (PartCount() values). Not for bool,
/// whose vector packs the values of neighbouring parts into one word.
template <class T, class Body>
[[nodiscard]] std::vector<T> MapParts(size_t count, size_t grain, const Body& body)
{
    static_assert(!std::is_same_v<T, bool>, "the parts would share words of a vector<bool>");
    std::vector<T> values(PartCount(count, grain));
    ForEachPart(count, grain, [&](const Part& part) { values[part.index] = body(part); });
    return values;
}

/// Combines the values that `body(Part) -> T` gives for the n parts, in their order on the calling thread:
/// `combine(... combine(combine(start, value 0), value 1) ..., value n-1)`. So even a combination that is
/// not associative (a sum of floats) has one core's result.
template <class T, class Body, class Combine>
[[nodiscard]] T ReduceParts(size_t count, size_t grain, T start, const Body& body, const Combine& combine)
{
    struct Slot {
        T value;
    };
    const std::vector<Slot> values =
        MapParts<Slot>(count, grain, [&](const Part& part) { return Slot{body(part)}; });
    for (const Slot& slot : values)
        start = combine(std::move(start), slot.value);
    return start;
}

/// The two passes that lay out variable amounts side by side in the order of the parts. The constructor
/// asks `countOf(Part)` how many places each part needs; Place() then calls `place(Part, start)`, where
/// `start` is the sum of the counts of the parts before it, and the part fills its places from there. Both
/// passes see the same parts, so a part may keep what its count found in slot `part.index` for its place to
/// use, and the caller may make room for Total() places in between. The starts follow from the counts
/// alone, so the places are one core's however the parts are shared out.
class CountedPlaces {
public:
    template <class CountOf>
    CountedPlaces(size_t count, size_t grain, const CountOf& countOf)
        : m_count(count)
        , m_grain(grain)
        , m_starts(MapParts<size_t>(count, grain,
                                    [&](const Part& part) { return static_cast<size_t>(countOf(part)); }))
    {
        for (size_t& start : m_starts)
            m_total += std::exchange(start, m_total);
    }

    /// The sum of the counts of all parts.
    [[nodiscard]] size_t Total() const { return m_total; }

    template <class PlaceOfPart>
    void Place(const PlaceOfPart& place) const
    {
        ForEachPart(m_count, m_grain, [&](const Part& part) { place(part, m_starts[part.index]); });
    }

private:
    size_t m_count;
    size_t m_grain;
    /// For each part, where its places begin.
    std::vector<size_t> m_starts;
    size_t m_total = 0;
};

/// CountedPlaces with nothing to do between the two passes: counts, places, and returns the total.
template <class CountOf, class Place>
size_t CountThenPlace(size_t count, size_t grain, const CountOf& countOf, const Place& place)
{
    const CountedPlaces places(count, grain, countOf);
    places.Place(place);
    return places.Total();
}

/// The items of [0, count) dealt out to `binCount` bins, stably: the bins follow each other in order, and
/// within a bin its items keep their order. The constructor counts, part by part, the items of each bin
/// (`binOf(item)` < binCount), and turns those counts into the places from which each part deals its items;
/// Deal() then lets each part deal its items on its own. The places follow from the items alone, so the
/// result is one core's however the parts are shared out.
class BinDealing {
public:
    template <class BinOf>
    BinDealing(size_t count, size_t grain, size_t binCount, const BinOf& binOf)
        : m_count(count)
        , m_grain(grain)
        , m_binCount(binCount)
        , m_places(PartCount(count, grain) * binCount)
        , m_starts(binCount + 1)
    {
        ForEachPart(count, grain, [&](const Part& part) {
            size_t* counts = m_places.data() + part.index * m_binCount;
            for (size_t item = part.first; item < part.last; ++item)
                ++counts[binOf(item)];
        });
        const size_t partCount = PartCount(count, grain);
        size_t place = 0;
        for (size_t bin = 0; bin < binCount; ++bin) {
            m_starts[bin] = place;
            const size_t before = place;
            for (size_t part = 0; part < partCount; ++part)
                place += std::exchange(m_places[part * binCount + bin], place);
            m_inOneBin = m_inOneBin || (count > 0 && place - before == count);
        }
        m_starts[binCount] = place;
    }

    /// Where the items of `bin` begin among the dealt items; Start(binCount) is the count of items.
    [[nodiscard]] size_t Start(size_t bin) const { return m_starts[bin]; }

    /// Whether all the items fall into one bin, where each keeps its own place.
    [[nodiscard]] bool InOneBin() const { return m_inOneBin; }

    /// Calls `body(Part, next)` for each part, where `next[bin]` is the place of the part's first item in
    /// that bin. The body takes its items in order and puts each at `next[binOf(item)]++`. Once only.
    template <class Body>
    void Deal(const Body& body)
    {
        ForEachPart(m_count, m_grain, [&](const Part& part) {
            body(part, std::span<size_t>(m_places.data() + part.index * m_binCount, m_binCount));
        });
    }

private:
    size_t m_count;
    size_t m_grain;
    size_t m_binCount;
    /// For each part, the place of its next item in each bin.
    std::vector<size_t> m_places;
    std::vector<size_t> m_starts;
    bool m_inOneBin = false;
};

} // namespace ParallelParts
