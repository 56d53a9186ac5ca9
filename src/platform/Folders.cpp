#include "platform/Folders.h"

#include "platform/FileSystem.h"

#include <QStandardPaths>

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <set>
#include <unistd.h>

namespace {

/// The XDG rules ignore a variable that is empty or relative.
std::string FolderFromEnvironment(const char* variable, const std::string& fallback)
{
    const char* value = std::getenv(variable);
    std::string folder = value && value[0] == '/' ? value : fallback;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string UserCopyFolder()
{
    return SettingsFolder() + "/velonmark-dental";
}

std::string TemporaryNamePattern()
{
    return FolderFromEnvironment("TMPDIR", "/tmp") + "/velonmark-XXXXXX";
}

class PrivateFolder {
public:
    ~PrivateFolder()
    {
        std::error_code error;
        if (m_owner == getpid())
            std::filesystem::remove_all(m_path, error);
    }

    const std::string& GetPath()
    {
        if (!IsFolder(m_path)) {
            m_path = TemporaryNamePattern();
            // When this fails the name stays one that does not exist, and so does every file in it.
            m_owner = mkdtemp(m_path.data()) ? getpid() : 0;
        }
        return m_path;
    }

private:
    std::string m_path;
    pid_t m_owner = 0;
};

} // namespace

std::string ExecutablePath()
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).string();
}

std::string ProgramFolder()
{
    return FolderFromEnvironment("VELONMARK_PROGRAM_DIR",
                                 std::filesystem::path(ExecutablePath()).parent_path().string());
}

std::string HomeFolder()
{
    if (std::string home = FolderFromEnvironment("HOME", {}); !home.empty())
        return home;
    const passwd* account = getpwuid(getuid());
    return account ? account->pw_dir : "/";
}

std::string DocumentsFolder()
{
    const std::string documents =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    return !documents.empty() && IsFolder(documents) ? documents : HomeFolder();
}

std::string ConfigHome()
{
    return FolderFromEnvironment("XDG_CONFIG_HOME", HomeFolder() + "/.config");
}

std::string SettingsFolder()
{
    return ConfigHome() + "/kestrelvane";
}

std::string DataHome()
{
    return FolderFromEnvironment("XDG_DATA_HOME", HomeFolder() + "/.local/share");
}

std::string ScratchFolder()
{
    static PrivateFolder folder;
    return folder.GetPath();
}

std::string CreatePrivateTemporaryFile()
{
    std::string path = TemporaryNamePattern();
    const int descriptor = mkstemp(path.data());
    if (descriptor < 0)
        return {};
    close(descriptor);
    return path;
}

std::string InstalledFilePath(const std::string& name)
{
    return ProgramFolder() + "/" + name;
}

std::string ProgramFilePath(const std::string& name, FileAccess access)
{
    const std::string copy = UserCopyFolder() + "/" + name;
    if (access == FileAccess::Read)
        return IsFile(copy) ? copy : InstalledFilePath(name);

    // When the copy cannot be made, the write that follows fails on it and says so.
    if (access == FileAccess::Write && !IsFile(copy) && CreateFolders(UserCopyFolder())) {
        if (const auto bytes = ReadWholeFile(InstalledFilePath(name)))
            (void)WriteWholeFile(copy, *bytes);
    }
    return copy;
}

std::vector<std::string> ListProgramFiles()
{
    std::set<std::string> names;
    for (const std::string& folder : {ProgramFolder(), UserCopyFolder()}) {
        for (const std::string& name : ListFolder(folder)) {
            if (IsFile(folder + "/" + name))
                names.insert(name);
        }
    }
    return {names.begin(), names.end()};
}
