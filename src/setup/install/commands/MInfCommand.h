#pragma once

#include "setup/install/commands/MInstallCommand.h"
#include "setup/install/inf/MInfScript.h"

/// Installs an INF script. Its one field is the script's path in the source directory.
class MInfCommand : public MInstallCommand {
public:
    void SetProgress(MInfScript::Progress progress) { m_progress = std::move(progress); }

    bool PreProcess(const MInstallContext& context) override;
    bool Process(MInstallContext& context) override;

private:
    void SetField(int index, const std::string& text) override;

    std::string m_path;
    MInfScript::Progress m_progress;
};
