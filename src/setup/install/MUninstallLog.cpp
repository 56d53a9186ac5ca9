/*
 * Turns each thing the installer makes into a numbered entry of the profile at m_path. The public
 * functions choose a section, a series and its counter; Add() numbers the entry and Write() stores
 * it, with AddPath() in between for paths, to refuse or skip some. SetPath() has to come first,
 * since Write() gives false while the path is empty. The counters live in this object and are not
 * read back from the file, so after Reset() new entries take the numbers of old ones.
 */
#include "setup/install/MUninstallLog.h"

#include "core/system/MadeByProgram.h"
#include "core/text/MText.h"
#include "setup/system/RegistryValues.h"
#include "setup/system/SetupFiles.h"

namespace {

/// A profile would give any other path back changed, and the uninstaller would then remove another file.
bool IsStorable(const std::string& path)
{
    // "/opt/my app" passes, while "/opt/app " with its blank at the end is refused.
    return Trimmed(path) == path && path.find_first_of("\r\n") == std::string::npos;
}

} // namespace

bool MUninstallLog::SetProductName(const std::string& name) const
{
    return Write("Target", "Name", name);
}

bool MUninstallLog::SetPlaces(const MPathName& dataDirectory, const MPathName& programFolder) const
{
    const auto set = [this](const char* key, const MPathName& place) {
        const std::string path = place.GetDirectory(false);
        // Without it the uninstaller only leaves more behind, which is no reason to stop the installation.
        return path.empty() || !IsStorable(path) || Write("Places", key, path);
    };
    // A failed write of the first place leaves the second unwritten.
    return set("Data", dataDirectory) && set("Folder", programFolder);
}

bool MUninstallLog::AddFile(const MPathName& file)
{
    return AddPath("File", m_counters.file, file.GetFullPath());
}

bool MUninstallLog::AddDir(const MPathName& directory)
{
    return AddPath("Dir", m_counters.dir, directory.GetDirectory(false));
}

// True does not mean that the directory exists: when it cannot be made, nothing is entered and the
// caller notices at its next use of the directory.
bool MUninstallLog::CreateDirectories(const MPathName& directory)
{
    // The missing levels have to be listed before the directory is made, for afterwards none would
    // be missing.
    const std::vector<std::string> missing = MissingFolderLevels(directory.GetDirectory(false));
    if (missing.empty() || !directory.CreateDirectories())
        return true;
    return std::ranges::all_of(
        missing, [this](const std::string& made) { return AddDir(MPathName::Directory(made)); });
}

bool MUninstallLog::MakeFolders(const MPathName& directory)
{
    const std::vector<std::string> missing = MissingFolderLevels(directory.GetDirectory(false));
    if (missing.empty())
        return true;
    // Unlike CreateDirectories(), this counts a directory that cannot be made as a failure. The
    // entries follow only once the folders are there, and the first that fails ends the loop.
    return directory.CreateDirectories() && std::ranges::all_of(missing, [this](const std::string& made) {
               return AddMadeFolder(MPathName::Directory(made));
           });
}

bool MUninstallLog::AddMadeFolder(const MPathName& folder)
{
    return AddPath("Made", m_counters.made, folder.GetDirectory(false));
}

bool MUninstallLog::AddFolder(const MPathName& programFolder)
{
    return AddPath("Folder", m_counters.folder, programFolder.GetDirectory(false));
}

bool MUninstallLog::AddLink(const MPathName& shortcut)
{
    return AddPath("Link", m_counters.link, shortcut.GetFullPath());
}

bool MUninstallLog::AddIni(const std::string& kind, const std::string& value, const std::string& key,
                           const std::string& section, const std::string& file)
{
    // The kind becomes part of the key, but all kinds share one counter: kind "A" at 0 and then
    // kind "B" give "INIA0" and "INIB1".
    return Add("Components", "INI" + kind, m_counters.ini,
               Sprintf("%s, %s, %s, %s", value.c_str(), key.c_str(), section.c_str(), file.c_str()));
}

bool MUninstallLog::AddRegistry(RegistryHive root, const std::string& key, const std::string& name, bool flag)
{
    return Add(
        "Registry", "Item", m_counters.registry,
        Sprintf("%s, %s, %s, %s", GetRootKeyName(root), key.c_str(), name.c_str(), flag ? "Yes" : "No"));
}

bool MUninstallLog::AddBackup(const MPathName& file, const MPathName& copy)
{
    return Add("Backup", "Item", m_counters.backup,
               Sprintf("%s, %s", file.GetFullPath().c_str(), copy.GetFullPath().c_str()));
}

bool MUninstallLog::AddPath(const char* series, int& counter, const std::string& path) const
{
    // A path that is listed already gives true without a write, and its counter stays where it is.
    return IsStorable(path) && (IsListed(series, counter, path) || Add("Components", series, counter, path));
}

bool MUninstallLog::IsListed(const char* series, int counter, const std::string& path) const
{
    // Only the entries of this run count: those of an earlier one beyond the counter are written over.
    for (int entry = 0; entry < counter; ++entry) {
        MText listed;
        if (listed.ReadProfile(m_path, "Components", series + std::to_string(entry)) && listed == path)
            return true;
    }
    return false;
}

bool MUninstallLog::Add(const char* section, const std::string& series, int& counter,
                        const std::string& value) const
{
    if (!Write(section, series + std::to_string(counter), value))
        return false;
    // The counter moves only after a successful write, so the numbers have no gaps: when "File3"
    // fails, the next file tries "File3" again.
    ++counter;
    return true;
}

bool MUninstallLog::Write(const char* section, const std::string& key, const std::string& value) const
{
    return !m_path.IsEmpty() && MText(value).WriteProfile(m_path, section, key);
}
