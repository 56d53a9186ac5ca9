#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

/// Runs the parts of one pure computation on all cores, and returns when every part is done.
///
/// Parts are handed out in the order of their numbers to whichever thread is free, the caller's among them,
/// so a part must write only what no other part reads or writes; its result must not depend on the thread
/// that runs it. A computation that is started while another runs (from a part, or from a second thread)
/// runs its parts one after the other on its own thread.
class MWorkerPool {
public:
    /// The pool that the program's computations share.
    static MWorkerPool& Shared();

    MWorkerPool() = default;
    MWorkerPool(const MWorkerPool&) = delete;
    MWorkerPool& operator=(const MWorkerPool&) = delete;
    ~MWorkerPool();

    /// The threads that take part, the caller's included; at least 1.
    [[nodiscard]] int GetThreadCount() const;
    /// 0 gives one thread for each core that the process may use; 1 runs every part on the caller's thread.
    void SetThreadCount(int count);

    /// Calls `part(i)` once for every i below `parts`. The first exception of a part is thrown again here,
    /// after all the parts that had begun have ended; parts that had not begun are left out.
    void Run(size_t parts, const std::function<void(size_t)>& part);

private:
    void StartWorkers(int count);
    void StopWorkers();
    void Work();
    /// Runs parts of the current computation until none is left.
    void TakeParts();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_finished;
    std::vector<std::thread> m_workers;
    int m_requested = 0;
    bool m_stopping = false;

    // The current computation, under m_mutex.
    std::mutex m_running;
    const std::function<void(size_t)>* m_part = nullptr;
    size_t m_parts = 0;
    size_t m_next = 0;
    int m_busy = 0;
    unsigned m_generation = 0;
    std::exception_ptr m_failure;
};
