#include "core/system/ParallelParts.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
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

TEST(ParallelParts, ASetCountOfThreadsBoundsTheThreadsThatTakePart)
{
    const auto threadsOf = [](int count) {
        ParallelParts::SetThreadCount(count);
        std::mutex mutex;
        std::vector<std::thread::id> threads;
        ParallelParts::ForEach(400, 1, [&](size_t, size_t) {
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            const std::lock_guard lock(mutex);
            if (std::ranges::find(threads, std::this_thread::get_id()) == threads.end())
                threads.push_back(std::this_thread::get_id());
        });
        return threads;
    };
    EXPECT_THAT(threadsOf(1), ElementsAre(std::this_thread::get_id()));
    EXPECT_LE(threadsOf(3).size(), 3U);

    // Two parts that each wait for the other to begin can only both end when they run side by side.
    ParallelParts::SetThreadCount(2);
    std::atomic<int> begun{0};
    std::atomic<int> metTheOther{0};
    ParallelParts::ForEach(2, 1, [&](size_t, size_t) {
        ++begun;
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
        if (threads == 1) {
            EXPECT_EQ(ran.load(), 11);
        }
        EXPECT_THAT(PartsOf(9, 3),
                    ElementsAre(std::pair<size_t, size_t>{0, 3}, std::pair<size_t, size_t>{3, 6},
                                std::pair<size_t, size_t>{6, 9}))
            << threads;
    }
    ParallelParts::SetThreadCount(0);
}
