#pragma once

#include "setup/install/commands/MInstallCommand.h"

/// Runs an update program and waits for it. Whatever its path says, it is taken from the source directory.
class MExecuteCommand : public MInstallCommand {
public:
    explicit MExecuteCommand(std::string program)
        : m_program(std::move(program))
    {
    }

    bool PreProcess(const MInstallContext& context) override;
    /// True when the program started, whatever its exit code.
    bool Process(MInstallContext& context) override;

    [[nodiscard]] const std::string& GetProgram() const { return m_program; }

private:
    std::string m_program;
};
