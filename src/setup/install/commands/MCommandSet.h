#pragma once

#include "setup/install/commands/MBackupCommand.h"
#include "setup/install/commands/MDirCommand.h"
#include "setup/install/commands/MExecuteCommand.h"
#include "setup/install/commands/MFileCommand.h"
#include "setup/install/commands/MFolderCommand.h"
#include "setup/install/commands/MInfCommand.h"
#include "setup/install/commands/MIniCommand.h"
#include "setup/install/commands/MLinkCommand.h"
#include "setup/install/commands/MRegistryCommand.h"

#include <vector>

/// All that a run will do, in the order in which it takes the lists.
struct MCommandSet {
    std::vector<MFolderCommand> folders;
    std::vector<MDirCommand> directories;
    std::vector<MBackupCommand> backups;
    std::vector<MFileCommand> files;
    std::vector<MLinkCommand> links;
    std::vector<MInfCommand> infScripts;
    std::vector<MExecuteCommand> programs;
    std::vector<MRegistryCommand> registryValues;
    std::vector<MIniCommand> profileEntries;
};

/// Appends, for each profile value, a copy of `blank` that has parsed it.
template <class Command>
void AppendCommands(std::vector<Command>& list, const std::vector<std::string>& values,
                    const Command& blank = Command())
{
    for (const std::string& value : values)
        list.emplace_back(blank).Parse(value);
}
