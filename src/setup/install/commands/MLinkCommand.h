#pragma once

#include "setup/install/commands/MInstallCommand.h"

#include <vector>

/// Makes a shortcut. The fields: target, location, name, arguments. The name replaces the last component of
/// the location, so a folder must end in a separator.
class MLinkCommand : public MInstallCommand {
public:
    bool PreProcess(const MInstallContext& context) override;
    /// A shortcut that cannot be made is no failure.
    bool Process(MInstallContext& context) override;

    [[nodiscard]] const std::string& GetTarget() const { return m_target; }
    [[nodiscard]] const std::string& GetLocation() const { return m_location; }

private:
    void SetField(int index, const std::string& text) override;

    std::string m_target;
    std::string m_location;
    std::string m_name;
    std::string m_argumentText;
    std::vector<std::string> m_arguments;
};
