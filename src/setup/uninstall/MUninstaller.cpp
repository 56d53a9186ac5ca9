#include "setup/uninstall/MUninstaller.h"

#include "core/text/Format.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "setup/system/CRegistryKey.h"
#include "setup/system/RegistryValues.h"
#include "setup/system/SetupFiles.h"
#include "setup/system/ShellFolders.h"

#include <cerrno>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

/// With every link on the way followed, its own name too.
fs::path ResolveFolder(const std::string& path)
{
    std::error_code error;
    const fs::path folder = path.starts_with('/') ? fs::weakly_canonical(path, error) : fs::path();
    return error ? fs::path() : folder;
}

bool IsWithin(const fs::path& path, const fs::path& folder)
{
    const auto [end, _] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return end == folder.end();
}

/// Neither the root, nor the home folder or one above it, nor a folder that the desktop keeps.
bool CanBePlace(const fs::path& folder)
{
    const fs::path home = ResolveFolder(HomeFolder());
    return folder.is_absolute() && folder.has_relative_path() && !IsWithin(home, folder)
           && !IsStandardFolder(folder.string());
}

/// The working directory, the icon and the first quoted word of the command of a desktop entry.
std::vector<std::string> EntryPaths(std::string_view text)
{
    std::vector<std::string> paths;
    for (std::string_view line : Split(text, '\n')) {
        line = Trimmed(line);
        if (line.starts_with("Path=") || line.starts_with("Icon="))
            paths.emplace_back(line.substr(line.find('=') + 1));
        if (!line.starts_with("Exec=") || line.find('"') == std::string_view::npos)
            continue;
        std::string word;
        for (size_t i = line.find('"') + 1; i < line.size() && line[i] != '"'; ++i) {
            const bool isEscape = (line[i] == '\\' || line[i] == '%') && i + 1 < line.size();
            word += isEscape ? line[++i] : line[i];
        }
        paths.push_back(word);
    }
    return paths;
}

} // namespace

MUninstaller::MUninstaller(const MPathName& programDirectory, MProfileFile log, Progress progress)
    : m_programDirectory(programDirectory)
    , m_log(std::move(log))
    , m_progress(std::move(progress))
{
    const fs::path menu = ResolveFolder(ProgramsMenuFolder());
    const fs::path programFolder = ResolveFolder(m_log.GetString("Places", "Folder"));
    std::vector<fs::path> candidates = {ResolveFolder(m_programDirectory.GetDirectory(false)),
                                        ResolveFolder(m_log.GetString("Places", "Data"))};
    // The installer makes program folders in the desktop's menu and nowhere else.
    if (IsWithin(programFolder, menu) && programFolder != menu)
        candidates.push_back(programFolder);
    std::ranges::copy_if(candidates, std::back_inserter(m_places), CanBePlace);
}

fs::path MUninstaller::Resolve(const std::string& path)
{
    if (!path.starts_with('/'))
        return {};
    const fs::path given(path);
    std::error_code error;
    const fs::path name = given.filename();
    if (name.empty() || name == "." || name == "..")
        return fs::weakly_canonical(given, error);
    const fs::path folder = fs::weakly_canonical(given.parent_path(), error);
    return error ? fs::path() : folder / name;
}

bool MUninstaller::IsInPlace(const fs::path& resolved) const
{
    return !resolved.empty()
           && std::ranges::any_of(m_places, [&](const fs::path& place) { return IsWithin(resolved, place); });
}

bool MUninstaller::IsOwnDesktopEntry(const fs::path& resolved) const
{
    // Only an entry that starts or shows a file of the installation is the installation's.
    std::error_code error;
    const fs::path folder = resolved.parent_path();
    const bool inDesktopFolder =
        std::ranges::any_of(std::array{DesktopFolder(), StartupFolder(), ProgramsMenuFolder()},
                            [&](const std::string& desktop) { return folder == ResolveFolder(desktop); });
    if (!inDesktopFolder || resolved.extension() != ".desktop"
        || !fs::is_regular_file(fs::symlink_status(resolved, error)))
        return false;
    const std::string text = ReadWholeFile(resolved.string()).value_or("");
    return std::ranges::any_of(EntryPaths(text),
                               [&](const std::string& path) { return IsInPlace(Resolve(path)); });
}

void MUninstaller::RemoveSeries(const char* series, const std::function<void(const std::string&)>& remove)
{
    const std::vector<std::string> paths = ReadSeries(m_log, "Components", series, 0);
    const auto total = static_cast<int>(paths.size());
    m_progress(0, total);
    for (int done = 0; const std::string& path : paths) {
        const fs::path resolved = Resolve(path);
        const bool isLink = std::string_view(series) == "Link";
        if (IsInPlace(resolved) || (isLink && IsOwnDesktopEntry(resolved)))
            remove(resolved.string());
        else
            m_left.push_back(path);
        m_progress(++done, total);
    }
}

void MUninstaller::RemoveFile(const std::string& path)
{
    if (unlink(path.c_str()) != 0 && errno != ENOENT && errno != ENOTDIR)
        m_failures.push_back(path);
}

void MUninstaller::RemoveDirectory(const std::string& path)
{
    if (!IsStandardFolder(path) && rmdir(path.c_str()) != 0 && errno != ENOTDIR && errno != ENOTEMPTY
        && IsFolder(path) && ListFolder(path).empty())
        m_failures.push_back(path);
}

bool MUninstaller::IsOwnFile(const MPathName& file) const
{
    return (file.GetFileName() == kUninstallerName || file.GetFileName() == kUninstallerPictureName)
           && IsSameFile(file.GetDirectory(), m_programDirectory.GetDirectory());
}

void MUninstaller::RemoveFiles()
{
    RemoveSeries("File", [this](const std::string& path) {
        if (IsOwnFile(path))
            m_ownFiles.push_back(path);
        else
            RemoveFile(path);
    });
}

void MUninstaller::RemoveShortcuts()
{
    RemoveSeries("Link", [this](const std::string& path) { RemoveFile(path); });
    RemoveSeries("Folder", [this](const std::string& path) { RemoveDirectory(path); });
}

void MUninstaller::RemoveUninstaller()
{
    constexpr int kSteps = 2;
    m_progress(0, kSteps);
    m_ownFiles.push_back(m_programDirectory.WithFileName(kUninstallerName).GetFullPath());
    for (const std::string& path : m_ownFiles) {
        if (m_failures.empty())
            RemoveFile(path);
    }
    m_progress(1, kSteps);
    if (m_failures.empty())
        RemoveRegistration();
}

void MUninstaller::RemoveRegistration() const
{
    // Without a name, the key would be that of all products.
    const std::string productName = m_log.GetString("Target", "Name");
    if (productName.find_first_not_of('\\') == std::string::npos)
        return;

    // The log does not tell which of the two the installer chose.
    const std::string path = UninstallKeyOf(productName);
    for (const RegistryHive root : {RegistryHive::LocalMachine, RegistryHive::CurrentUser}) {
        CRegistryKey key;
        if (key.Connect(root) && key.Open(path, KeyAccess::Full)) {
            key.DeleteValue(kDisplayNameValue);
            key.DeleteValue(kUninstallStringValue);
            key.DeleteKey(path);
            key.Flush();
        }
    }
}

void MUninstaller::RemoveDirectories()
{
    // A parent is removed when the log names it too, and only then: so the children go first.
    std::vector<std::string> directories;
    RemoveSeries("Dir", [&](const std::string& path) { directories.push_back(path); });
    std::ranges::stable_sort(directories, std::greater{},
                             [](const std::string& path) { return std::ranges::count(path, '/'); });
    for (const std::string& path : directories)
        RemoveDirectory(path);
}

bool HasUninstallRights()
{
    constexpr char kProbeValue[] = "___DUMMY___";
    const std::string path = UninstallKeyOf("__Dummy__");
    if (!WriteRegistry(RegistryHive::LocalMachine, path, kProbeValue, "#####"))
        return false;
    if (CRegistryKey key; key.OpenOrCreatePath(path, RegistryHive::LocalMachine))
        key.DeleteValue(kProbeValue);
    return true;
}
