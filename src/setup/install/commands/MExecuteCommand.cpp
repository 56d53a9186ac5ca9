#include "setup/install/commands/MExecuteCommand.h"

#include "platform/MProcess.h"
#include "setup/install/MInstallContext.h"
#include "setup/install/Monitor.h"

bool MExecuteCommand::PreProcess(const MInstallContext& context)
{
    m_program = context.sourceDirectory.FindStoredFile(context.variables.Expand(m_program)).GetFullPath();
    return true;
}

bool MExecuteCommand::Process(MInstallContext&)
{
    MProcess process;
    const bool started = process.Start({m_program, {"/Q"}});
    const auto error = static_cast<unsigned long>(started ? 0 : errno);
    MONITOR_ADD_REPORT(started, "Spawn to \"%s\", error [%lu]", m_program.c_str(), error);
    if (!started)
        return false;
    const bool succeeded = process.Wait() == 0;
    MONITOR_ADD_REPORT(succeeded, "Spawn to \"%s\"", m_program.c_str());
    return true;
}
