#include "shell/layers/CBatchProcessingDlg.h"

#include "layers/jobs/MLyfConversion.h"
#include "layers/supports/MTarnJob.h"
#include "platform/Folders.h"
#include "project/CPeloryNTDoc.h"
#include "shell/Features.h"
#include "shell/frame/CMainFrame.h"
#include "shell/layers/CBatchWizard.h"
#include "shell/layers/CTarnWizard.h"

#include <new>

namespace {

/// This program, also when its window runs inside a test.
std::string GetJobProgram()
{
    const MPathName beside = MPathName::Directory(ProgramFolder()).WithFileName("velonmark-dental");
    return beside.Exists() ? beside.GetFullPath() : ExecutablePath();
}

} // namespace

CBatchProcessingDlg::CBatchProcessingDlg(CMainFrame& frame)
    : m_queue(GetJobProgram())
{
    frame.AddCommand(Command::LyfModule, [this] { OnLyfModule(); });
    frame.AddCommand(Command::TarnModule, [this] { OnTarnModule(); });
    frame.RunPeriodically([this] { m_queue.StartNextJob(); });
}

void CBatchProcessingDlg::OnLyfModule()
{
    MLyfConversion conversion;
    try {
        if (RunLyfWizard(CPeloryNTDoc::GetActive(), conversion))
            Queue(conversion.CreateJob());
    } catch (const std::bad_alloc&) {
        // The volumes written from the masks for a job that was dropped go with it. While jobs wait, this one
        // may be among them.
        if (conversion.selection.IsFromMasks() && !m_queue.HasWaiting()) {
            for (const MLyfSelection::Entry& entry : conversion.selection.entries)
                entry.input.Remove();
        }
        throw;
    }
}

void CBatchProcessingDlg::OnTarnModule()
{
    if (MTarnParams params; RunTarnWizard(params))
        Queue(CreateTarnJob(params));
}

void CBatchProcessingDlg::Queue(std::unique_ptr<MBatchJob> job)
{
    if (!job)
        return;
    m_queue.Add(std::move(job));
    m_queue.StartNextJob();
}

void AddLayersFeature(CMainFrame& frame)
{
    frame.AddPart<CBatchProcessingDlg>(frame);
}
