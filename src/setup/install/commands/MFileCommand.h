#pragma once

#include "setup/install/commands/MInstallCommand.h"

/// Copies a file and makes its shortcuts. The fields: source, description, shortcut in the program folder,
/// shortcut on the desktop, one that is not used, target, platform conditions.
class MFileCommand : public MInstallCommand {
public:
    explicit MFileCommand(TargetBase base = TargetBase::Main);
    /// For paths that are final: nothing in them is read as a variable or a separator.
    MFileCommand(const MPathName& source, const MPathName& target, std::string description);

    bool PreProcess(const MInstallContext& context) override;
    bool Process(MInstallContext& context) override;

    [[nodiscard]] const std::string& GetDescription() const { return m_description; }
    // Once prepared.
    [[nodiscard]] const MPathName& GetSource() const { return m_source; }
    [[nodiscard]] const MPathName& GetTarget() const { return m_target; }

private:
    void SetField(int index, const std::string& text) override;
    bool Copy(MInstallContext& context) const;
    [[nodiscard]] bool MakeTargetWritable() const;
    // False only when the log cannot be written.
    bool MakeFolderLink(MInstallContext& context) const;
    bool MakeDesktopLink(MInstallContext& context) const;
    bool MakeLink(MInstallContext& context, const MPathName& folder, const std::string& name,
                  const char* report) const;

    TargetBase m_base = TargetBase::Main;
    std::string m_sourceText;
    std::string m_targetText;
    std::string m_description;
    std::string m_folderLinkName;
    std::string m_desktopLinkName;
    std::string m_platforms;
    MPathName m_source;
    MPathName m_target;
};
