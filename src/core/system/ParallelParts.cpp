#include "core/system/ParallelParts.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kMaxThreads = 64;

int CountThreads()
{
    if (const char* text = std::getenv("VELONMARK_THREADS")) {
        int count = 0;
        const auto [end, error] = std::from_chars(text, text + std::strlen(text), count);
        if (error == std::errc() && *end == '\0' && count >= 1)
            return std::min(count, kMaxThreads);
    }
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxThreads);
}

/// The parts of one call, taken by whichever thread asks next.
struct Job {
    const std::function<void(size_t, size_t)>* body = nullptr;
    size_t count = 0;
    size_t grain = 1;
    size_t parts = 0;
    std::atomic<size_t> next{0};
    std::atomic<size_t> done{0};

    /// Runs parts until none is left; true when this thread ran the last one.
    bool RunParts()
    {
        size_t ran = 0;
        for (size_t part = next.fetch_add(1); part < parts; part = next.fetch_add(1)) {
            const size_t first = part * grain;
            (*body)(first, std::min(first + grain, count));
            ++ran;
        }
        return ran > 0 && done.fetch_add(ran) + ran == parts;
    }
};

thread_local bool t_insidePart = false;

/// Workers that sleep until a call hands them a job. They live as long as the program.
class Pool {
public:
    explicit Pool(int workers)
    {
        for (int index = 0; index < workers; ++index)
            std::thread([this] { Work(); }).detach();
    }

    void Run(Job& job)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_job = &job;
            ++m_generation;
        }
        m_wake.notify_all();
        t_insidePart = true;
        job.RunParts();
        t_insidePart = false;

        std::unique_lock lock(m_mutex);
        m_finished.wait(lock, [&] { return job.done.load() == job.parts; });
        // No worker may still be about to read the job once this call returns.
        m_job = nullptr;
        m_finished.wait(lock, [&] { return m_busy == 0; });
    }

private:
    void Work()
    {
        t_insidePart = true;
        uint64_t seen = 0;
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_generation != seen && m_job; });
            seen = m_generation;
            Job* job = m_job;
            ++m_busy;
            lock.unlock();
            const bool last = job->RunParts();
            lock.lock();
            --m_busy;
            if (last || m_busy == 0)
                m_finished.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_finished;
    Job* m_job = nullptr;
    uint64_t m_generation = 0;
    int m_busy = 0;
};

std::mutex g_calls;

} // namespace

int ParallelParts::GetThreadCount()
{
    static const int count = CountThreads();
    return count;
}

void ParallelParts::ForEach(size_t count, size_t grain, const std::function<void(size_t, size_t)>& body)
{
    if (count == 0)
        return;
    grain = std::max<size_t>(grain, 1);
    Job job;
    job.body = &body;
    job.count = count;
    job.grain = grain;
    job.parts = (count - 1) / grain + 1;

    std::unique_lock call(g_calls, std::defer_lock);
    if (job.parts == 1 || GetThreadCount() == 1 || t_insidePart || !call.try_lock()) {
        job.RunParts();
        return;
    }
    // Never destroyed: its workers wait on it until the program ends.
    static Pool& pool = *new Pool(GetThreadCount() - 1);
    pool.Run(job);
}
