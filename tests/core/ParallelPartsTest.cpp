#include "core/system/ParallelParts.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

using testing::ElementsAre;

namespace {

/// The parts that one call hands out, as [first, last) pairs in order.
std::vector<std::pair<size_t, size_t>> PartsOf(size_t count, size_t grain)
{
    std::mutex mutex;
    std::vector<std::pair<size_t, size_t>> parts;
    ParallelParts::ForEach(count, grain, [&](size_t first, size_t last) {
        const std::lock_guard lock(mutex);
        parts.emplace_back(first, last);
    });
    std::ranges::sort(parts);
    return parts;
}

} // namespace

TEST(ParallelParts, PartsFollowFromCountAndGrainAlone)
{
    EXPECT_THAT(PartsOf(10, 4), ElementsAre(std::pair<size_t, size_t>{0, 4}, std::pair<size_t, size_t>{4, 8},
                                            std::pair<size_t, size_t>{8, 10}));
    EXPECT_THAT(PartsOf(3, 0), ElementsAre(std::pair<size_t, size_t>{0, 1}, std::pair<size_t, size_t>{1, 2},
                                           std::pair<size_t, size_t>{2, 3}));
    EXPECT_TRUE(PartsOf(0, 4).empty());
}

TEST(ParallelParts, EveryItemRunsOnceAlsoWhenCallsNestOrComeFromTwoThreads)
{
    constexpr size_t kItems = 5000;
    std::vector<std::atomic<int>> outer(kItems);
    std::vector<std::atomic<int>> inner(kItems);
    const auto run = [&] {
        ParallelParts::ForEach(kItems, 7, [&](size_t first, size_t last) {
            for (size_t item = first; item < last; ++item)
                ++outer[item];
            ParallelParts::ForEach(last - first, 2, [&](size_t a, size_t b) {
                for (size_t item = first + a; item < first + b; ++item)
                    ++inner[item];
            });
        });
    };
    std::thread other(run);
    run();
    other.join();
    for (size_t item = 0; item < kItems; ++item) {
        ASSERT_EQ(outer[item].load(), 2) << item;
        ASSERT_EQ(inner[item].load(), 2) << item;
    }
}
