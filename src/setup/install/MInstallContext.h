#pragma once

#include "platform/MProfileFile.h"
#include "setup/install/MUninstallLog.h"
#include "setup/install/MVariableTable.h"
#include "setup/install/SystemChecks.h"
#include "setup/install/commands/MCommandSet.h"

/// What the pages, the commands and the run of one installation share. A directory is absolute, or empty
/// while nothing has set it.
struct MInstallContext {
    /// Takes the product name and the debug mode from the profile, and declares the directory variables.
    MInstallContext(const MPathName& source, MProfileFile installationProfile);

    void ReadSystemDirectories();
    /// The uninstall log lies there.
    void SetMainDirectory(const MPathName& directory);
    /// Gives the directory variables their values.
    void SetVariables();

    [[nodiscard]] const MPathName& GetDirectory(TargetBase base) const;

    MSystemDescription system;
    MProfileFile profile;
    std::string productName;
    bool debugMode = false;

    MPathName sourceDirectory;
    MPathName windowsDirectory;
    MPathName systemDirectory;
    MPathName programFilesDirectory;
    MPathName mainDirectory;
    MPathName dataDirectory;
    MPathName programFolder;
    MPathName desktopFolder;
    MPathName startupFolder;
    /// Of the sub-directory, beside a file, that takes its backup.
    std::string backupDirectoryName;

    bool desktopIcons = true;
    /// For all users. It only selects the hive of the uninstall entry.
    bool commonScope = true;
    bool needsReboot = false;
    /// The user has confirmed Exit during the run.
    bool cancelled = false;
    /// The levels of the settings folder that were not there when the installer started. The pages and the
    /// run write settings, and what of these is there at the end the installation has made.
    std::vector<std::string> missingSettingsFolders;

    MVariableTable variables;
    MCommandSet commands;
    MUninstallLog log;
};
