#pragma once

#include "setup/install/commands/MInstallCommand.h"

/// Makes the directories of a tree, and appends a file command for each of its files. The fields: source,
/// target, description. Variables are not expanded.
class MDirCommand : public MInstallCommand {
public:
    explicit MDirCommand(TargetBase base = TargetBase::Main)
        : m_base(base)
    {
    }

    bool Process(MInstallContext& context) override;

private:
    void SetField(int index, const std::string& text) override;
    bool CopyTree(MInstallContext& context, const MPathName& source, const MPathName& target) const;

    TargetBase m_base;
    std::string m_source;
    std::string m_target;
    std::string m_description;
};
