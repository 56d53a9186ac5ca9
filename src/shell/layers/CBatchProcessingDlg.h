#pragma once

#include "layers/jobs/MJobQueue.h"

class CMainFrame;

/// Where the wizards leave their jobs. It has no window: all that shows of the queue is the progress dialog
/// of the job that is running.
class CBatchProcessingDlg {
public:
    /// Adds the commands of the wizards to the frame, and has it keep the queue going.
    explicit CBatchProcessingDlg(CMainFrame& frame);

private:
    void OnLyfModule();
    void OnTarnModule();
    /// Ignores a null job.
    void Queue(std::unique_ptr<MBatchJob> job);

    MJobQueue m_queue;
};
