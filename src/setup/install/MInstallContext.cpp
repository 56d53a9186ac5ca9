#include "setup/install/MInstallContext.h"

#include "core/system/MadeByProgram.h"
#include "core/text/Format.h"
#include "platform/Folders.h"
#include "setup/system/RegistryValues.h"
#include "setup/system/SetupFiles.h"

#include <ctime>

namespace {

/// In the order in which they are expanded.
constexpr std::pair<const char*, MPathName MInstallContext::*> kDirectoryVariables[] = {
    {"%win%", &MInstallContext::windowsDirectory},       {"%sys%", &MInstallContext::systemDirectory},
    {"%main%", &MInstallContext::mainDirectory},         {"%data%", &MInstallContext::dataDirectory},
    {"%prog%", &MInstallContext::programFilesDirectory}, {"%source%", &MInstallContext::sourceDirectory},
    {"%startup%", &MInstallContext::startupFolder},
};

} // namespace

MInstallContext::MInstallContext(const MPathName& source, MProfileFile installationProfile)
    : profile(std::move(installationProfile))
    , productName(profile.GetString("General", "Name"))
    , debugMode(ReadYes(profile, "General", "Debug"))
    , sourceDirectory(source)
    , backupDirectoryName(Sprintf("Zodede %010lu", static_cast<unsigned long>(std::time(nullptr))))
    , missingSettingsFolders(MissingFolderLevels(MPathName(MRegistry().GetFilePath()).GetDirectory(false)))
{
    for (const auto& [name, directory] : kDirectoryVariables)
        variables.Add(name);
}

void MInstallContext::ReadSystemDirectories()
{
    windowsDirectory = MPathName::Directory(SharedSettingsFolder());
    systemDirectory = MPathName::Directory(DataHome() + "/kestrelvane/system");
    programFilesDirectory = MPathName::Directory(NativePath(
        ReadRegistry(RegistryHive::LocalMachine, kCurrentVersionKey, kProgramFilesValue).value_or("")));
}

void MInstallContext::SetMainDirectory(const MPathName& directory)
{
    mainDirectory = directory;
    log.SetPath(directory.WithFileName(kUninstallLogName));
}

void MInstallContext::SetVariables()
{
    for (const auto& [name, directory] : kDirectoryVariables)
        variables.Set(name, (this->*directory).GetDirectory(false));
}

const MPathName& MInstallContext::GetDirectory(TargetBase base) const
{
    return base == TargetBase::Main ? mainDirectory : dataDirectory;
}
