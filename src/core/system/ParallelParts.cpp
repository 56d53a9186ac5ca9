#include "core/system/ParallelParts.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <sched.h>
#include <system_error>
#include <thread>

namespace {

constexpr int kMaxThreads = 64;

/// The cores that this process may run on.
int UsableCores()
{
    const int cores = static_cast<int>(std::max(std::thread::hardware_concurrency(), 1U));
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0)
        return cores;
    return std::clamp(CPU_COUNT(&allowed), 1, cores);
}

int CountThreads()
{
    if (const char* text = std::getenv("VELONMARK_THREADS")) {
        int count = 0;
        const auto [end, error] = std::from_chars(text, text + std::strlen(text), count);
        if (error == std::errc() && *end == '\0' && count >= 1)
            return std::min(count, kMaxThreads);
    }
    return std::min(UsableCores(), kMaxThreads);
}

thread_local int t_bodiesRunning = 0;

/// Runs one part, with this thread marked as running a body.
void RunPart(const std::function<void(size_t, size_t)>& body, size_t first, size_t last)
{
    struct Mark {
        Mark() { ++t_bodiesRunning; }
        ~Mark() { --t_bodiesRunning; }
    } const running;
    body(first, last);
}

/// The parts of one call, taken by whichever thread asks next.
struct Job {
    const std::function<void(size_t, size_t)>* body = nullptr;
    size_t count = 0;
    size_t grain = 1;
    size_t parts = 0;
    /// The pool's threads that may take part, besides the calling one.
    int helpers = 0;
    std::atomic<size_t> next{0};
    std::atomic<size_t> done{0};
    std::atomic<bool> failed{false};
    std::mutex failureMutex;
    std::exception_ptr failure;

    /// Runs parts until none is left; true when this thread ran the last one.
    bool RunParts()
    {
        size_t ran = 0;
        for (size_t part = next.fetch_add(1); part < parts; part = next.fetch_add(1)) {
            ++ran;
            if (failed.load())
                continue;
            const size_t first = part * grain;
            try {
                RunPart(*body, first, std::min(first + grain, count));
            } catch (...) {
                const std::lock_guard lock(failureMutex);
                if (!failure)
                    failure = std::current_exception();
                failed = true;
            }
        }
        return ran > 0 && done.fetch_add(ran) + ran == parts;
    }
};

thread_local bool t_insidePart = false;

/// Workers that sleep until a call hands them a job. They live as long as the program, and are started as
/// the calls come to need them.
class Pool {
public:
    void Run(Job& job)
    {
        {
            const std::lock_guard lock(m_mutex);
            for (; m_workers < job.helpers; ++m_workers) {
                try {
                    std::thread([this, index = m_workers] { Work(index); }).detach();
                } catch (const std::system_error&) {
                    // No room for another thread's stack: those that there are share the parts.
                    break;
                }
            }
            job.helpers = std::min(job.helpers, m_workers);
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
    void Work(int index)
    {
        t_insidePart = true;
        uint64_t seen = 0;
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_generation != seen && m_job; });
            seen = m_generation;
            Job* job = m_job;
            if (index >= job->helpers)
                continue;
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
    int m_workers = 0;
};

std::mutex g_calls;
std::atomic<int> g_requestedThreads{0};

} // namespace

int ParallelParts::GetThreadCount()
{
    static const int count = CountThreads();
    const int requested = g_requestedThreads.load();
    return requested > 0 ? requested : count;
}

void ParallelParts::SetThreadCount(int count)
{
    g_requestedThreads = std::clamp(count, 0, kMaxThreads);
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
    job.parts = PartCount(count, grain);
    job.helpers = static_cast<int>(std::min(static_cast<size_t>(GetThreadCount() - 1), job.parts - 1));

    std::unique_lock call(g_calls, std::defer_lock);
    if (job.helpers == 0 || t_insidePart || !call.try_lock()) {
        for (size_t first = 0; first < count; first += grain)
            RunPart(body, first, std::min(first + grain, count));
        return;
    }
    // Never destroyed: its workers wait on it until the program ends.
    static Pool& pool = *new Pool;
    pool.Run(job);
    if (job.failure)
        std::rethrow_exception(job.failure);
}

bool ParallelParts::IsRunningBody()
{
    return t_bodiesRunning > 0;
}
