#pragma once

#include "setup/install/commands/MInstallCommand.h"

/// Copies a file into the backup directory beside it. A file that does not exist is skipped.
class MBackupCommand : public MInstallCommand {
public:
    explicit MBackupCommand(std::string profilePath)
        : m_profilePath(std::move(profilePath))
    {
    }

    bool PreProcess(const MInstallContext& context) override;
    bool Process(MInstallContext& context) override;

    // Once prepared.
    [[nodiscard]] const MPathName& GetFile() const { return m_file; }
    [[nodiscard]] const MPathName& GetCopy() const { return m_copy; }

private:
    std::string m_profilePath;
    MPathName m_file;
    MPathName m_copy;
};
