#pragma once

#include "setup/install/commands/MInstallCommand.h"

/// Adds an entry to a profile file. The fields: file, section, key, value. A relative file lies in "%win%".
class MIniCommand : public MInstallCommand {
public:
    bool Process(MInstallContext& context) override;

private:
    void SetField(int index, const std::string& text) override;

    std::string m_file;
    std::string m_section;
    std::string m_key;
    std::string m_value;
};
