#pragma once

#include "layers/jobs/MBatchJob.h"
#include "platform/MProcess.h"

#include <deque>
#include <memory>

/// Hands jobs, one at a time and in order, to a second process. A running job outlives the queue; those that
/// wait are lost with it.
class MJobQueue {
public:
    /// The program is started with a job's switch and the path of its file.
    explicit MJobQueue(std::string program)
        : m_program(std::move(program))
    {
    }

    void Add(std::unique_ptr<MBatchJob> job) { m_waiting.push_back(std::move(job)); }
    /// Clears up after a job that has ended and starts the next, unless one is running. It never waits. A job
    /// that cannot be started is dropped with a warning; one that memory runs short for is dropped, and the
    /// exception goes on.
    void StartNextJob();
    [[nodiscard]] bool IsIdle() const { return m_waiting.empty() && m_jobFile.IsEmpty(); }
    [[nodiscard]] bool HasWaiting() const { return !m_waiting.empty(); }

private:
    void CollectChild();
    [[nodiscard]] bool Start(const MBatchJob& job);

    std::string m_program;
    std::deque<std::unique_ptr<MBatchJob>> m_waiting;
    MProcess m_child;
    /// Of the running job.
    MPathName m_jobFile;
};
