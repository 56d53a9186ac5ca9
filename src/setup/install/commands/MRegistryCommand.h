#pragma once

#include "platform/MRegistry.h"
#include "setup/install/commands/MInstallCommand.h"

/// Writes a registry value. Its texts are not expanded.
class MRegistryCommand : public MInstallCommand {
public:
    MRegistryCommand(RegistryHive root, std::string key, std::string name, std::string text);
    bool Process(MInstallContext& context) override;

private:
    RegistryHive m_root;
    std::string m_key;
    std::string m_name;
    std::string m_text;
};
