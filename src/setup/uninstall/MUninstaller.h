#pragma once

#include "core/io/MPathName.h"
#include "platform/MProfileFile.h"

#include <functional>

/// Removes what an uninstall log lists, in four steps that are taken in order. It removes single files and
/// empty directories, by absolute path, and nothing else.
class MUninstaller {
public:
    using Progress = std::function<void(int done, int total)>;

    MUninstaller(const MPathName& programDirectory, MProfileFile log, Progress progress);

    /// Leaves the uninstaller's own files to RemoveUninstaller().
    void RemoveFiles();
    void RemoveShortcuts();
    /// With its registration. After any failure both stay, so that the user can try again.
    void RemoveUninstaller();
    /// And their parents, as far as those have become empty.
    void RemoveDirectories();

    /// What is still there although it should have gone. A directory that holds other files is no failure.
    [[nodiscard]] const std::vector<std::string>& GetFailures() const { return m_failures; }

private:
    void RemoveSeries(const char* series, const std::function<void(const std::string&)>& remove) const;
    void RemoveFile(const std::string& path);
    void RemoveDirectory(const std::string& path);
    void RemoveRegistration() const;
    [[nodiscard]] bool IsOwnFile(const MPathName& file) const;

    MPathName m_programDirectory;
    MProfileFile m_log;
    Progress m_progress;
    std::vector<std::string> m_ownFiles;
    std::vector<std::string> m_failures;
};

/// Whether the list of installed programs can be changed.
[[nodiscard]] bool HasUninstallRights();
