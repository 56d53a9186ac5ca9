/*
 * Splits a job into numbered parts that the calling thread and a set of waiting workers take one
 * by one. Run() publishes the job under m_mutex, raises m_generation to wake the workers, and
 * joins in through TakeParts. The mutex m_running admits one job at a time and also keeps
 * SetThreadCount from stopping workers in the middle of one.
 */
#include "render/MWorkerPool.h"

#include <algorithm>
#include <sched.h>
#include <utility>

namespace {

/// The cores that this process may run on, which taskset or a container may limit.
int UsableCores()
{
    // hardware_concurrency() may answer 0 when the number is unknown.
    const int cores = static_cast<int>(std::max(std::thread::hardware_concurrency(), 1U));
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0)
        return cores;
    return std::clamp(CPU_COUNT(&allowed), 1, cores);
}

} // namespace

MWorkerPool& MWorkerPool::Shared()
{
    static MWorkerPool pool;
    return pool;
}

MWorkerPool::~MWorkerPool()
{
    StopWorkers();
}

int MWorkerPool::GetThreadCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_requested > 0 ? m_requested : UsableCores();
}

void MWorkerPool::SetThreadCount(int count)
{
    // Waits for a running job to end. The new workers are started by the next Run() that needs
    // them.
    const std::lock_guard running(m_running);
    StopWorkers();
    const std::lock_guard lock(m_mutex);
    m_requested = std::max(count, 0);
}

void MWorkerPool::StartWorkers(int count)
{
    const std::lock_guard lock(m_mutex);
    m_stopping = false;
    while (static_cast<int>(m_workers.size()) < count)
        m_workers.emplace_back([this] { Work(); });
}

void MWorkerPool::StopWorkers()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    // The mutex is released by now, since a worker needs it to wake up and see m_stopping; joining
    // while holding it would deadlock.
    m_wake.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
    m_workers.clear();
}

void MWorkerPool::Run(size_t parts, const std::function<void(size_t)>& part)
{
    const int threads = GetThreadCount();
    // If another thread's job holds the pool, the caller does all its parts itself instead of
    // waiting.
    std::unique_lock running(m_running, std::try_to_lock);
    if (!running.owns_lock() || threads <= 1 || parts <= 1) {
        for (size_t i = 0; i < parts; ++i)
            part(i);
        return;
    }

    // The caller works too, so a count of 4 means 3 workers.
    if (static_cast<int>(m_workers.size()) != threads - 1) {
        StopWorkers();
        StartWorkers(threads - 1);
    }
    {
        const std::lock_guard lock(m_mutex);
        m_part = &part;
        m_parts = parts;
        m_next = 0;
        m_failure = nullptr;
        ++m_generation;
    }
    m_wake.notify_all();
    TakeParts();

    std::unique_lock lock(m_mutex);
    // The parts refer to the caller's frame, so no worker may still be inside one when Run() returns.
    m_finished.wait(lock, [this] { return m_busy == 0; });
    m_part = nullptr;
    if (const std::exception_ptr failure = std::exchange(m_failure, nullptr))
        std::rethrow_exception(failure);
}

void MWorkerPool::TakeParts()
{
    std::unique_lock lock(m_mutex);
    ++m_busy;
    while (m_part && m_next < m_parts && !m_failure) {
        const size_t index = m_next++;
        const std::function<void(size_t)>& part = *m_part;
        lock.unlock();
        try {
            part(index);
        } catch (...) {
            // The loop condition and m_failure need the lock again. The first exception is kept
            // for Run() to rethrow, and no further parts are handed out, though those already
            // begun run to their end.
            lock.lock();
            if (!m_failure)
                m_failure = std::current_exception();
            continue;
        }
        lock.lock();
    }
    if (--m_busy == 0)
        m_finished.notify_all();
}

void MWorkerPool::Work()
{
    // A new worker may wake at once for a job that is already over; TakeParts then finds no part
    // and the worker goes back to waiting.
    unsigned seen = 0;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stopping || m_generation != seen; });
            if (m_stopping)
                return;
            seen = m_generation;
        }
        TakeParts();
    }
}
