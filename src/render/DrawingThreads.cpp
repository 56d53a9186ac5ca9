#include "render/DrawingThreads.h"

#include <QThreadPool>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

/// Painting a run of spans needs little stack; the default would take several megabytes of address space
/// for each thread.
constexpr int kStackBytes = 1 << 20;
/// Long enough for every thread to start on a loaded machine. A thread that the system refuses never begins,
/// and the others must not wait for it for ever.
constexpr std::chrono::seconds kLongestStart{10};

} // namespace

void KeepDrawingThreads()
{
    QThreadPool& pool = *QThreadPool::globalInstance();
    // Before any thread waits for work, so that none of them ever expires.
    pool.setExpiryTimeout(-1);
    pool.setStackSize(kStackBytes);
    const int threads = pool.maxThreadCount();

    // Each task waits until all have begun, so that each has a thread of its own. The tasks may still be
    // ending once this returns, so they share what they count.
    struct Start {
        std::mutex mutex;
        std::condition_variable allBegun;
        int begun = 0;
    };
    const auto start = std::make_shared<Start>();
    for (int task = 0; task < threads; ++task) {
        pool.start([start, threads] {
            std::unique_lock lock(start->mutex);
            if (++start->begun == threads)
                start->allBegun.notify_all();
            start->allBegun.wait_for(lock, kLongestStart, [&] { return start->begun == threads; });
        });
    }
    // Not the pool's waitForDone(), which would end its threads.
    std::unique_lock lock(start->mutex);
    start->allBegun.wait_for(lock, kLongestStart, [&] { return start->begun == threads; });
}
