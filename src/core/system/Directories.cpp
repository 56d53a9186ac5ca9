/*
 * Works out the program's folders from the configuration and the open project. One global path
 * holds the project's folder, and while it is empty the configured directory stands in for it.
 */
#include "core/system/Directories.h"

namespace {

MPathName g_WorkingDirectory;
/// In the home folder, as the installation profile proposes it.
constexpr char kDataFolderName[] = "Velonmark Dental";

std::string ConfiguredWorkingDirectory()
{
    return OpenConfiguration().GetString("Pelory", "WorkingDirectory");
}

} // namespace

MProfileFile OpenConfiguration()
{
    return OpenProgramProfile(kConfigurationFileName);
}

MPathName GetProgramDirectory()
{
    return MPathName::Directory(ProgramFolder());
}

MPathName GetConfiguredWorkingDirectory()
{
    // Read afresh on each call, so a saved change takes effect without a restart. An empty setting
    // falls back to the data folder in the home folder.
    const std::string configured = ConfiguredWorkingDirectory();
    return MPathName::Directory(configured.empty() ? HomeFolder() + "/" + kDataFolderName : configured);
}

MPathName GetWorkingDirectory()
{
    return g_WorkingDirectory.IsEmpty() ? GetConfiguredWorkingDirectory() : g_WorkingDirectory;
}

MPathName GetProjectDirectory()
{
    return g_WorkingDirectory;
}

void SetWorkingDirectory(const std::string& directory)
{
    g_WorkingDirectory.Set(directory, true);
}
