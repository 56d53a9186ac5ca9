/*
 * Checks how work over a range of items is cut into parts and spread over threads, and that the
 * results are the same for any number of threads. The cut depends only on the item count and the
 * grain, which is why sums, numbering and dealing into bins can be compared exactly with a plain
 * loop. Bodies may run at the same time: they either write to separate elements or use a lock or
 * atomics. The thread count is shared by all calls, so tests that change it set it to 0 at the
 * end.
 */
#include "core/system/ParallelParts.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <span>
#include <stdexcept>
#include <thread>
#include <vector>

using testing::ElementsAre;

namespace {

/// One core, a few, and more threads than most machines have cores.
constexpr int kThreadCounts[] = {1, 2, 3, 16};

/// The parts that one call hands out, as [first, last) pairs in order.
std::vector<std::pair<size_t, size_t>> PartsOf(size_t count, size_t grain)
{
    std::mutex mutex;
    std::vector<std::pair<size_t, size_t>> parts;
    ParallelParts::ForEach(count, grain, [&](size_t first, size_t last) {
        // Several parts may report at once, and growing a vector from two threads would corrupt
        // it.
        const std::lock_guard lock(mutex);
        parts.emplace_back(first, last);
    });
    // Parts finish in no fixed order when several threads take part, so they are sorted before the
    // comparison.
    std::ranges::sort(parts);
    return parts;
}

} // namespace

TEST(ParallelParts, PartsFollowFromCountAndGrainAlone)
{
    using Parts = std::vector<std::pair<size_t, size_t>>;
    struct Case {
        size_t count;
        size_t grain;
        Parts parts;
    };
    // The last part takes what remains, as 8 to 10 in the first case. A grain of 0 counts as 1, a
    // grain above the count gives one part, and no items give no parts.
    const Case cases[] = {
        {10, 4, {{0, 4}, {4, 8}, {8, 10}}},
        {3, 0, {{0, 1}, {1, 2}, {2, 3}}},
        {8, 4, {{0, 4}, {4, 8}}},
        {5, 9, {{0, 5}}},
        {0, 4, {}},
    };
    for (const int threads : kThreadCounts) {
        ParallelParts::SetThreadCount(threads);
        for (const Case& test : cases) {
            EXPECT_EQ(PartsOf(test.count, test.grain), test.parts) << threads << " " << test.count;
            EXPECT_EQ(ParallelParts::PartCount(test.count, test.grain), test.parts.size()) << test.count;
            // Each part knows its place among the others.
            std::vector<ParallelParts::Part> indexed(test.parts.size());
            // Each body writes only the slot of its own index, so no lock is needed. A repeated
            // index would leave another slot at its default and fail below.
            ParallelParts::ForEachPart(test.count, test.grain,
                                       [&](const ParallelParts::Part& part) { indexed[part.index] = part; });
            for (size_t index = 0; index < test.parts.size(); ++index) {
                EXPECT_EQ(indexed[index].index, index);
                EXPECT_EQ(std::pair(indexed[index].first, indexed[index].last), test.parts[index]);
            }
        }
    }
    ParallelParts::SetThreadCount(0);
}

TEST(ParallelParts, ValuesOfThePartsCombineInTheirOrder)
{
    // Floats of very different sizes, whose sum depends on the order in which they are added.
    constexpr size_t kCount = 10007;
    // 10007 items make 157 parts, the last of which starts at 9984 and holds 23 items.
    constexpr size_t kGrain = 64;
    std::vector<float> values(kCount);
    // Near 1e7 neighbouring floats are 1 apart, so small fractions are lost or kept depending on
    // what was added before.
    for (size_t i = 0; i < kCount; ++i)
        values[i] = i % 97 == 0 ? 1e7f : 0.1f + static_cast<float>(i % 13);
    // The expected sum is built in the same two stages, first within a part and then over the
    // parts. One running sum over all items could round differently and fail the exact comparison.
    float expected = 0;
    for (size_t first = 0; first < kCount; first += kGrain) {
        float part = 0;
        for (size_t i = first; i < std::min(first + kGrain, kCount); ++i)
            part += values[i];
        expected += part;
    }
    const auto sumOf = [&](const ParallelParts::Part& part) {
        float sum = 0;
        for (size_t i = part.first; i < part.last; ++i)
            sum += values[i];
        return sum;
    };
    for (const int threads : kThreadCounts) {
        ParallelParts::SetThreadCount(threads);
        EXPECT_EQ(ParallelParts::ReduceParts(kCount, kGrain, 0.0f, sumOf, std::plus<>()), expected)
            << threads;
        const std::vector<size_t> firsts = ParallelParts::MapParts<size_t>(
            kCount, kGrain, [](const ParallelParts::Part& part) { return part.first; });
        ASSERT_EQ(firsts.size(), (kCount + kGrain - 1) / kGrain);
        for (size_t index = 0; index < firsts.size(); ++index)
            EXPECT_EQ(firsts[index], index * kGrain);
    }
    ParallelParts::SetThreadCount(0);
    // Without items there are no parts, so the start value 5 comes back unchanged.
    EXPECT_EQ(ParallelParts::ReduceParts(
                  0, kGrain, 5, [](const ParallelParts::Part&) { return 1; }, std::plus<>()),
              5);
}

TEST(ParallelParts, CountedPlacesFollowEachOtherInTheOrderOfTheItems)
{
    // Number the items that pass, as one loop over all items would.
    constexpr size_t kCount = 1000;
    const auto passes = [](size_t item) { return item % 7 == 3 || item % 11 == 0; };
    // SIZE_MAX marks items that do not pass. Items 0, 3, 10 and 11 pass first and get the numbers
    // 0 to 3.
    std::vector<size_t> expected(kCount, SIZE_MAX);
    std::vector<size_t> expectedPassing;
    for (size_t item = 0; item < kCount; ++item) {
        if (passes(item)) {
            expected[item] = expectedPassing.size();
            expectedPassing.push_back(item);
        }
    }
    // The count must use the same condition as the placing bodies below. If they differed, a part
    // would run into the places of the next one or leave a gap.
    const auto countOf = [&](const ParallelParts::Part& part) {
        size_t count = 0;
        for (size_t item = part.first; item < part.last; ++item)
            count += passes(item) ? 1 : 0;
        return count;
    };
    for (const int threads : kThreadCounts) {
        ParallelParts::SetThreadCount(threads);
        // With grain 13 the first part counts four items, 0, 3, 10 and 11, so the second part
        // starts at number 4 with item 17. Grain 5000 puts everything into one part.
        for (const size_t grain : {1, 13, 64, 5000}) {
            std::vector<size_t> numbers(kCount, SIZE_MAX);
            const size_t total = ParallelParts::CountThenPlace(
                kCount, grain, countOf, [&](const ParallelParts::Part& part, size_t next) {
                    for (size_t item = part.first; item < part.last; ++item) {
                        if (passes(item))
                            numbers[item] = next++;
                    }
                });
            EXPECT_EQ(total, expectedPassing.size()) << threads << " " << grain;
            EXPECT_EQ(numbers, expected) << threads << " " << grain;

            // In two steps, with room for exactly the total made in between.
            const ParallelParts::CountedPlaces places(kCount, grain, countOf);
            // The total is known before anything is placed, so the vector gets its exact size once
            // and is not resized while bodies write to it. The checked access with at() turns a
            // place beyond the total into an exception.
            std::vector<size_t> passing(places.Total());
            places.Place([&](const ParallelParts::Part& part, size_t next) {
                for (size_t item = part.first; item < part.last; ++item) {
                    if (passes(item))
                        passing.at(next++) = item;
                }
            });
            EXPECT_EQ(passing, expectedPassing) << threads << " " << grain;
        }
    }
    EXPECT_EQ(ParallelParts::CountedPlaces(0, 8, countOf).Total(), 0U);
    ParallelParts::SetThreadCount(0);
}

TEST(ParallelParts, DealtItemsStandByBinAndInTheirOrderWithinABin)
{
    constexpr size_t kCount = 3001;
    constexpr size_t kBins = 5;
    // Bins of very different sizes, one of them empty.
    const auto binOf = [](size_t item) -> size_t { return item % 10 == 0 ? 4 : item % 3; };
    std::vector<size_t> expected;
    std::array<size_t, kBins + 1> expectedStarts{};
    for (size_t bin = 0; bin < kBins; ++bin) {
        expectedStarts[bin] = expected.size();
        for (size_t item = 0; item < kCount; ++item) {
            if (binOf(item) == bin)
                expected.push_back(item);
        }
    }
    // One entry more than there are bins, so the end of the last bin can be read like the start of
    // a next one.
    expectedStarts[kBins] = kCount;

    const auto deal = [&](size_t count, size_t grain, const auto& binOfItem, std::vector<size_t>& dealt) {
        // Construction counts the items of each bin, and Deal then gives each part its own next
        // free place in each bin. The body must advance that place after every item, or the next
        // item of the same bin would overwrite it.
        ParallelParts::BinDealing dealing(count, grain, kBins, binOfItem);
        // Filling with SIZE_MAX first makes a place that no item reached stand out, also when the
        // vector comes from an earlier deal.
        dealt.assign(count, SIZE_MAX);
        dealing.Deal([&](const ParallelParts::Part& part, std::span<size_t> next) {
            for (size_t item = part.first; item < part.last; ++item)
                dealt[next[binOfItem(item)]++] = item;
        });
        return dealing;
    };
    for (const int threads : kThreadCounts) {
        ParallelParts::SetThreadCount(threads);
        for (const size_t grain : {1, 100, 4096}) {
            std::vector<size_t> dealt;
            const ParallelParts::BinDealing dealing = deal(kCount, grain, binOf, dealt);
            EXPECT_EQ(dealt, expected) << threads << " " << grain;
            for (size_t bin = 0; bin <= kBins; ++bin)
                EXPECT_EQ(dealing.Start(bin), expectedStarts[bin]) << bin;
            // The bin starts are read after dealing, so the places that the bodies advance must be
            // separate from them.
            EXPECT_FALSE(dealing.InOneBin());

            // All in one bin: every item keeps its place.
            const ParallelParts::BinDealing one = deal(
                kCount, grain, [](size_t) { return size_t{2}; }, dealt);
            // With every item in bin 2, that bin runs from 0 to the full count.
            EXPECT_TRUE(one.InOneBin());
            EXPECT_EQ(one.Start(2), 0U);
            EXPECT_EQ(one.Start(3), kCount);
            for (size_t item = 0; item < kCount; ++item)
                ASSERT_EQ(dealt[item], item);
        }
    }
    ParallelParts::SetThreadCount(0);
    std::vector<size_t> none;
    // No items are not the same as all items in one bin: the answer is false.
    EXPECT_FALSE(deal(0, 8, binOf, none).InOneBin());
    EXPECT_TRUE(none.empty());
}

TEST(ParallelParts, EveryItemRunsOnceAlsoWhenCallsNestOrComeFromTwoThreads)
{
    constexpr size_t kItems = 5000;
    // Two threads may reach the same item at the same moment, so the counters are atomic and no
    // step is lost.
    std::vector<std::atomic<int>> outer(kItems);
    std::vector<std::atomic<int>> inner(kItems);
    const auto run = [&] {
        ParallelParts::ForEach(kItems, 7, [&](size_t first, size_t last) {
            for (size_t item = first; item < last; ++item)
                ++outer[item];
            // The inner call counts from 0, so first is added to get back to the item. A part of 7
            // items is cut again into 2, 2, 2 and 1.
            ParallelParts::ForEach(last - first, 2, [&](size_t a, size_t b) {
                for (size_t item = first + a; item < first + b; ++item)
                    ++inner[item];
            });
        });
    };
    std::thread other(run);
    run();
    // The other thread must be done before the counters are checked. Each item has then run once
    // per caller, which makes 2.
    other.join();
    for (size_t item = 0; item < kItems; ++item) {
        ASSERT_EQ(outer[item].load(), 2) << item;
        ASSERT_EQ(inner[item].load(), 2) << item;
    }
}

TEST(ParallelParts, ASetCountOfThreadsBoundsTheThreadsThatTakePart)
{
    const auto threadsOf = [](int count) {
        ParallelParts::SetThreadCount(count);
        std::mutex mutex;
        std::vector<std::thread::id> threads;
        ParallelParts::ForEach(400, 1, [&](size_t, size_t) {
            // Without this short wait one thread could take all 400 parts before another has woken
            // up, and the bound would hardly be tested.
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            const std::lock_guard lock(mutex);
            if (std::ranges::find(threads, std::this_thread::get_id()) == threads.end())
                threads.push_back(std::this_thread::get_id());
        });
        return threads;
    };
    EXPECT_THAT(threadsOf(1), ElementsAre(std::this_thread::get_id()));
    // Only the upper bound is certain, since a busy machine may let fewer threads join in.
    EXPECT_LE(threadsOf(3).size(), 3U);

    // Two parts that each wait for the other to begin can only both end when they run side by side.
    ParallelParts::SetThreadCount(2);
    std::atomic<int> begun{0};
    std::atomic<int> metTheOther{0};
    ParallelParts::ForEach(2, 1, [&](size_t, size_t) {
        ++begun;
        // If the parts ran one after the other, the first would wait forever; the time limit turns
        // that into a failed check.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (begun.load() < 2 && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
        if (begun.load() == 2)
            ++metTheOther;
    });
    EXPECT_EQ(metTheOther.load(), 2);
    ParallelParts::SetThreadCount(0);
    EXPECT_GE(ParallelParts::GetThreadCount(), 1);
}

TEST(ParallelParts, APartThatThrowsStopsTheCallAndLeavesThePoolAtWork)
{
    for (const int threads : {1, 4}) {
        ParallelParts::SetThreadCount(threads);
        std::atomic<int> ran{0};
        const auto run = [&] {
            ParallelParts::ForEach(1000, 1, [&](size_t first, size_t) {
                ++ran;
                if (first == 10)
                    throw std::runtime_error("part 10");
            });
        };
        EXPECT_THROW(run(), std::runtime_error) << threads;
        // A single thread runs the parts in order and stops at the throw, so parts 0 to 10 make
        // 11. With more threads, other parts may have begun by then and the number is not fixed.
        if (threads == 1) {
            EXPECT_EQ(ran.load(), 11);
        }
        // A new call must still hand out all of its parts, with nothing left over from the one
        // that was broken off.
        EXPECT_THAT(PartsOf(9, 3),
                    ElementsAre(std::pair<size_t, size_t>{0, 3}, std::pair<size_t, size_t>{3, 6},
                                std::pair<size_t, size_t>{6, 9}))
            << threads;
    }
    ParallelParts::SetThreadCount(0);
}
