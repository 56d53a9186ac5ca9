#include "platform/Folders.h"

#include "platform/FileSystem.h"
#include "platform/LockedFile.h"

#include <QStandardPaths>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <pwd.h>
#include <set>
#include <sys/stat.h>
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

constexpr std::string_view kScratchPrefix = "velonmark-";
constexpr std::string_view kLockPrefix = ".velonmark-";
constexpr std::string_view kLockSuffix = ".scratch";

/// What the lock file of a scratch folder holds: the folder that it was made in, so that a lock file that has
/// been moved or copied elsewhere proves nothing there.
std::string ScratchLockText(const struct stat& folder)
{
    return "Velonmark Dental scratch folder " + std::to_string(folder.st_dev) + " "
           + std::to_string(folder.st_ino) + "\n";
}

/// The lock file that a process keeps in its scratch folder for as long as it lives.
std::optional<std::string> FindScratchLock(const std::string& folder)
{
    for (const std::string& name : ListFolder(folder)) {
        if (name.starts_with(kLockPrefix) && name.ends_with(kLockSuffix))
            return folder + "/" + name;
    }
    return std::nullopt;
}

class PrivateFolder {
public:
    ~PrivateFolder()
    {
        // Only the very folder that this process made, whatever has taken its name since.
        struct stat now = {};
        std::error_code error;
        if (m_owner == getpid() && lstat(m_path.c_str(), &now) == 0 && S_ISDIR(now.st_mode)
            && now.st_dev == m_made.st_dev && now.st_ino == m_made.st_ino)
            std::filesystem::remove_all(m_path, error);
    }

    const std::string& GetPath()
    {
        if (!IsFolder(m_path)) {
            RemoveAbandonedScratchFolders();
            m_path = TemporaryNamePattern();
            // When this fails the name stays one that does not exist, and so does every file in it.
            m_owner = mkdtemp(m_path.data()) && lstat(m_path.c_str(), &m_made) == 0 ? getpid() : 0;
            // The lock tells the next process whether this one still runs, however it ends.
            if (m_owner != 0)
                m_lock = MLockedFile::Create(m_path, kLockPrefix, kLockSuffix, ScratchLockText(m_made))
                             .value_or(MLockedFile());
        }
        return m_path;
    }

private:
    std::string m_path;
    pid_t m_owner = 0;
    struct stat m_made = {};
    MLockedFile m_lock;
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

void RemoveAbandonedScratchFolders()
{
    const std::string parent = std::filesystem::path(TemporaryNamePattern()).parent_path().string();
    for (const std::string& name : ListFolder(parent)) {
        const std::string folder = parent + "/" + name;
        struct stat status = {};
        if (!name.starts_with(kScratchPrefix) || name.size() != kScratchPrefix.size() + 6
            || lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != geteuid()
            || (status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
            continue;
        // Only a folder as a process makes it (this user's, open to nobody else, so that nobody else put
        // anything in it) whose lock file, made there for that folder, nobody holds has been left by a
        // process that has gone; one without such a lock file proves nothing, and stays.
        const std::optional<std::string> lock = FindScratchLock(folder);
        if (!lock)
            continue;
        std::optional<MLockedFile> abandoned = MLockedFile::TakeAbandoned(*lock);
        std::error_code error;
        if (abandoned && abandoned->ReadAll() == ScratchLockText(status))
            std::filesystem::remove_all(folder, error);
    }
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
