#include "setup/install/commands/MFolderCommand.h"

#include "setup/install/MInstallContext.h"
#include "setup/install/Monitor.h"

bool MFolderCommand::Process(MInstallContext& context)
{
    if (!m_folder.Exists()) {
        const bool created = context.log.MakeFolders(m_folder);
        MONITOR_ADD_REPORT(created, "Folder [%s] created.", m_folder.GetDirectory(false).c_str());
        if (!created)
            return false;
    }
    return context.log.AddFolder(m_folder);
}
