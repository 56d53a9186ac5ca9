#pragma once

#include "setup/install/commands/MInstallCommand.h"

/// The directory that a page proposes. The fields: a directory, a registry value ("HKLM\key\name") that
/// replaces it when it exists, a sub-directory.
class MDefaultStatement : public MInstallCommand {
public:
    [[nodiscard]] const std::string& GetDirectory() const { return m_directory; }

private:
    void SetField(int index, const std::string& text) override;
    void ReadLocation(const std::string& location);

    std::string m_directory;
};
