#include "setup/install/commands/MInfCommand.h"

#include "core/feedback/Messages.h"
#include "setup/install/MInstallContext.h"
#include "setup/install/Monitor.h"
#include "setup/system/SetupFiles.h"

void MInfCommand::SetField(int index, const std::string& text)
{
    if (index == 0)
        m_path = text;
}

bool MInfCommand::PreProcess(const MInstallContext& context)
{
    const auto path = context.variables.ExpandPath(m_path);
    m_path = path.value_or(m_path);
    return path.has_value();
}

bool MInfCommand::Process(MInstallContext& context)
{
    const MPathName path = FindOnMedium(Resolve(context.sourceDirectory, m_path));
    MInfScript script({context.windowsDirectory, context.systemDirectory});
    std::string failedStep;
    if (!script.Open(path))
        failedStep = Sprintf("Opening INF file '%s'", path.GetFullPath().c_str());
    else if (!script.QueueFiles())
        failedStep = "Placing files to be copied into the file queue.";
    else if (!script.CommitFiles(InfCopyStyle::NewerOrSame, m_progress))
        failedStep = "Committing file queue.";
    else if (!script.InstallProfileEntries() || !script.InstallRegistry())
        failedStep = "Performing other INF chapters.";

    if (!failedStep.empty()) {
        MONITOR_ADD_REPORT(false, "%s", failedStep.c_str());
        MessageBoxf({MessageIcon::None}, "%s", Setup::GetResultMessage(script.GetError()).c_str());
        return false;
    }
    context.needsReboot |= script.NeedsRestart();
    return true;
}
