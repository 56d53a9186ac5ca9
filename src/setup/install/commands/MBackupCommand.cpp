/*
 * PreProcess() works out both paths, which Process() then needs to copy the file and log the copy.
 */
#include "setup/install/commands/MBackupCommand.h"

#include "setup/install/FileCopy.h"
#include "setup/install/MInstallContext.h"
#include "setup/system/SetupFiles.h"

bool MBackupCommand::PreProcess(const MInstallContext& context)
{
    m_file = context.variables.ExpandPath(m_profilePath).value_or("");
    m_copy = Resolve(m_file, MPathName::Directory(context.backupDirectoryName));
    // A variable without a value leaves the path empty, and the command fails here.
    return IsAbsolute(m_file);
}

bool MBackupCommand::Process(MInstallContext& context)
{
    const MPathName directory = m_copy.GetFolder();
    // False only for a failed log entry; a directory that could not be made shows when the copy
    // fails.
    if (!context.log.CreateDirectories(directory))
        return false;
    if (CopyInstalledFile(m_file, m_copy) == CopyResult::Done)
        return context.log.AddBackup(m_file, m_copy);
    // Going on without the backup would lose the file.
    return !IsNameTaken(m_file.GetFullPath());
}
