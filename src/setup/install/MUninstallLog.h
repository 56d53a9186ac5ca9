#pragma once

#include "core/io/MPathName.h"
#include "platform/MRegistry.h"

/// Writes down what the installer has made (docs/formats/installation.md). An entry is on the disk when its
/// operation gives true.
class MUninstallLog {
public:
    void SetPath(const MPathName& path) { m_path = path; }
    /// Every series starts from 0 again; the file stays as it is.
    void Reset() { m_counters = {}; }

    [[nodiscard]] bool SetProductName(const std::string& name) const;
    /// The data directory and the program folder, where there are such; the uninstaller removes nothing
    /// outside them, the main directory that holds the log and the desktop entries of the installation.
    [[nodiscard]] bool SetPlaces(const MPathName& dataDirectory, const MPathName& programFolder) const;
    [[nodiscard]] bool AddFile(const MPathName& file);
    [[nodiscard]] bool AddDir(const MPathName& directory);
    /// Makes a missing directory, and enters it with every parent that it had to make, so that the
    /// uninstaller removes them again and no folder that was there before. False only when an entry fails.
    [[nodiscard]] bool CreateDirectories(const MPathName& directory);
    /// Makes a missing directory, and enters every level that it had to make as a folder that the
    /// installation made, wherever it lies: the uninstaller removes such a folder while it is empty, and
    /// never one that was there before. False when the directory is not there afterwards or an entry fails.
    [[nodiscard]] bool MakeFolders(const MPathName& directory);
    /// Enters a folder that the installation made wherever it lies, such as one that the settings needed,
    /// as MakeFolders() does.
    [[nodiscard]] bool AddMadeFolder(const MPathName& folder);
    [[nodiscard]] bool AddFolder(const MPathName& programFolder);
    [[nodiscard]] bool AddLink(const MPathName& shortcut);
    [[nodiscard]] bool AddIni(const std::string& kind, const std::string& value, const std::string& key,
                              const std::string& section, const std::string& file);
    [[nodiscard]] bool AddRegistry(RegistryHive root, const std::string& key, const std::string& name,
                                   bool flag);
    [[nodiscard]] bool AddBackup(const MPathName& file, const MPathName& copy);

private:
    struct Counters {
        int link = 0;
        int folder = 0;
        int backup = 0;
        int file = 0;
        int dir = 0;
        int registry = 0;
        int ini = 0;
        int made = 0;
    };

    /// A path that two commands install, such as the uninstaller that the profile also names, is listed once.
    bool AddPath(const char* series, int& counter, const std::string& path) const;
    [[nodiscard]] bool IsListed(const char* series, int counter, const std::string& path) const;
    bool Add(const char* section, const std::string& series, int& counter, const std::string& value) const;
    bool Write(const char* section, const std::string& key, const std::string& value) const;

    MPathName m_path;
    Counters m_counters;
};
