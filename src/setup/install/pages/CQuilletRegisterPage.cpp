/*
 * Works in two stages. The constructor reads which system files to back up and puts them into the
 * shared command set, so they are known before Apply() is called. Apply() then installs the INF
 * script for the processor type and registers the control, ticking off a task after each part.
 */
#include "setup/install/pages/CQuilletRegisterPage.h"

#include "core/feedback/Messages.h"
#include "setup/install/pages/CCopyPage.h"
#include "setup/system/MSharedLibrary.h"
#include "setup/system/SetupFiles.h"

CQuilletRegisterPage::CQuilletRegisterPage(MInstallContext& context)
    : CInstallPage(context)
{
    SetContent("setup/component",
               "In order to get Quillet to work properly, the following tasks need to be performed:",
               Column({m_tasks, kStretch}));
    ReadBackups();
}

std::string CQuilletRegisterPage::ReadInfName() const
{
    const bool alpha = m_context.system.architecture == Architecture::Alpha;
    return m_context.profile.GetString("QuilletRegister", alpha ? "AlphaInf" : "IntelInf");
}

void CQuilletRegisterPage::ReadBackups()
{
    for (const std::string& file : ReadSeries(m_context.profile, "QuilletRegister", "Backup"))
        m_context.commands.backups.emplace_back(file);
}

// The chain stops at the first step that fails or at a cancel, because Finish() gives false then
// and && skips the rest.
bool CQuilletRegisterPage::Apply()
{
    return Finish(kBackup) && InstallInf() && Finish(kScript) && RegisterControl() && Finish(kRegistration);
}

bool CQuilletRegisterPage::Finish(Task task)
{
    m_tasks->MarkDone(task);
    DispatchPendingMessages();
    return !m_context.cancelled;
}

bool CQuilletRegisterPage::InstallInf()
{
    const std::string name = m_context.variables.ExpandPath(ReadInfName()).value_or("");
    MInfScript script({m_context.windowsDirectory, m_context.systemDirectory});
    // The files are only queued before the registry is written, and copied last, so a failure in
    // QueueFiles() leaves both files and registry unchanged.
    if (!script.Open(FindOnMedium(Resolve(m_context.sourceDirectory, name))) || !script.QueueFiles()
        || !script.InstallRegistry() || !script.CommitFiles(InfCopyStyle::Always)) {
        MessageBoxf({MessageIcon::None}, "%s", Setup::GetResultMessage(script.GetError()).c_str());
        return false;
    }
    // Joined with |= so that an earlier request for a reboot is kept.
    m_context.needsReboot |= script.NeedsRestart();
    return true;
}

// DllRegisterServer gives an HRESULT, where only negative values mean failure; S_FALSE, which is
// 1, passes.
bool CQuilletRegisterPage::RegisterControl() const
{
    const MSharedLibrary control(m_context.mainDirectory.FindStoredFile("brevlin.ocx"));
    auto* registerServer = control.Find<int32_t()>("DllRegisterServer");
    if (!control.IsLoaded())
        Errorf("Could not load some of the required libraries !");
    else if (!registerServer)
        Errorf("Could not load some of the required API's !");
    else if (registerServer() < 0)
        Errorf("DllRegisterServer failed !");
    else
        return true;
    return false;
}
