#pragma once

#include "setup/install/commands/MInstallCommand.h"

/// Makes the product's folder in the programs menu.
class MFolderCommand : public MInstallCommand {
public:
    void SetPath(const MPathName& folder) { m_folder = folder; }
    bool Process(MInstallContext& context) override;

private:
    MPathName m_folder;
};
