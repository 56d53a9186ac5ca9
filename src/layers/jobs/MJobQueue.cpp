#include "layers/jobs/MJobQueue.h"

#include "core/feedback/Messages.h"
#include "core/io/MFileStream.h"
#include "layers/jobs/JobFiles.h"
#include "platform/Folders.h"

#include <new>
#include <utility>

namespace {

/// MProcess adds the number of the signal to this.
constexpr int kKilled = 128;

} // namespace

void MJobQueue::StartNextJob()
{
    if (!m_jobFile.IsEmpty()) {
        if (m_child.IsRunning())
            return;
        CollectChild();
    }
    while (m_jobFile.IsEmpty() && !m_waiting.empty()) {
        const std::unique_ptr<MBatchJob> job = std::move(m_waiting.front());
        m_waiting.pop_front();
        if (!Start(*job))
            Warnf("The batch job could not be started.");
    }
}

void MJobQueue::CollectChild()
{
    const int status = m_child.Wait();
    std::exchange(m_jobFile, {}).Remove();
    // Whatever else goes wrong, the job's own process tells the user.
    if (status == static_cast<int>(JobStatus::Refused))
        Warnf("The batch job was refused, and nothing has been written.");
    else if (status > kKilled)
        Warnf("The batch job was ended by signal %d before it was complete.", status - kKilled);
}

bool MJobQueue::Start(const MBatchJob& job)
{
    // Not in the scratch folder: that goes when this process ends, perhaps before the child has read the
    // file.
    const MPathName path = CreatePrivateTemporaryFile();
    if (path.IsEmpty())
        return false;
    MFileStream file;
    bool started = false;
    try {
        started = file.OpenReadWrite(path) && WriteJob(file, job) && file.Close()
                  && m_child.Start(
                      {.program = m_program, .arguments = {GetJobSwitch(job.GetType()), path.GetFullPath()}});
    } catch (const std::bad_alloc&) {
        file.Close();
        path.Remove();
        throw;
    }
    if (started)
        m_jobFile = path;
    else
        path.Remove();
    return started;
}
