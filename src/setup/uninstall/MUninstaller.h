#pragma once

#include "core/io/MPathName.h"
#include "platform/MProfileFile.h"

#include <filesystem>
#include <functional>

/// Removes what an uninstall log lists, in four steps that are taken in order. It removes single files and
/// empty directories, by absolute path, and only inside the places of the installation: the program
/// directory that holds the log, and the data directory and program folder that the log records. Outside
/// them it removes only the desktop entries that start something of the installation. Paths are taken after
/// their links and ".." have been resolved; whatever lies elsewhere is left, and listed.
class MUninstaller {
public:
    using Progress = std::function<void(int done, int total)>;

    MUninstaller(const MPathName& programDirectory, MProfileFile log, Progress progress);

    /// Leaves the uninstaller's own files to RemoveUninstaller().
    void RemoveFiles();
    void RemoveShortcuts();
    /// With its registration. After any failure both stay, so that the user can try again.
    void RemoveUninstaller();
    /// Those of them that have become empty, the deepest first.
    void RemoveDirectories();

    /// What is still there although it should have gone. A directory that holds other files is no failure.
    [[nodiscard]] const std::vector<std::string>& GetFailures() const { return m_failures; }
    /// The entries of the log that lie outside the places of the installation, as the log gives them.
    [[nodiscard]] const std::vector<std::string>& GetLeft() const { return m_left; }

private:
    void RemoveSeries(const char* series, const std::function<void(const std::string&)>& remove);
    void RemoveFile(const std::string& path);
    void RemoveDirectory(const std::string& path);
    void RemoveRegistration() const;
    [[nodiscard]] bool IsOwnFile(const MPathName& file) const;
    /// Where the entry lies, its own name not followed when it is a link.
    [[nodiscard]] static std::filesystem::path Resolve(const std::string& path);
    [[nodiscard]] bool IsInPlace(const std::filesystem::path& resolved) const;
    [[nodiscard]] bool IsOwnDesktopEntry(const std::filesystem::path& resolved) const;

    MPathName m_programDirectory;
    MProfileFile m_log;
    Progress m_progress;
    std::vector<std::filesystem::path> m_places;
    std::vector<std::string> m_ownFiles;
    std::vector<std::string> m_failures;
    std::vector<std::string> m_left;
};

/// Whether the list of installed programs can be changed.
[[nodiscard]] bool HasUninstallRights();
