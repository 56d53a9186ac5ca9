#include "core/system/Directories.h"

namespace {

MPathName g_StartupDirectory;
MPathName g_WorkingDirectory;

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
    const std::string configured = OpenConfiguration().GetString("Pelory", "WorkingDirectory");
    return configured.empty() ? g_StartupDirectory : MPathName::Directory(configured);
}

MPathName GetWorkingDirectory()
{
    return g_WorkingDirectory.IsEmpty() ? GetConfiguredWorkingDirectory() : g_WorkingDirectory;
}

MPathName GetProjectDirectory()
{
    return g_WorkingDirectory;
}

void SetStartupDirectory(const std::string& directory)
{
    if (!g_StartupDirectory.Set(directory, true))
        g_StartupDirectory.SetToCurrentDirectory();
}

void SetWorkingDirectory(const std::string& directory)
{
    g_WorkingDirectory.Set(directory, true);
}
