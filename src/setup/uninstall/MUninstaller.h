#pragma once

#include "core/io/MPathName.h"
#include "platform/MProfileFile.h"

struct MDesktopRegistration;

#include <filesystem>
#include <functional>

/// Something of the installation that the uninstaller leaves where it is, and why.
struct MKeptItem {
    /// In the order in which the last page lists them.
    enum class Reason {
        /// An entry of the log that lies outside the places of the installation.
        Outside,
        /// A directory that still holds what the installation did not put there.
        HoldsOtherFiles,
        /// A setting of a component or a list that other programs use too.
        SharedSetting,
        /// A setting that has another value than the installation gave it.
        ChangedSetting,
        /// The copy of a shared file that the installation replaced.
        Backup,
        /// The folder of the settings that the user made and that other programs keep.
        Settings,
        /// The log itself, after a failure, so that the removal can be tried again.
        Log,
    };
    Reason reason;
    /// A path, or a registry value as root, key and name.
    std::string what;

    bool operator==(const MKeptItem&) const = default;
};

/// Removes what an uninstall log lists, in four steps that are taken in order. It removes single files and
/// empty directories, by absolute path, and only inside the places of the installation: the program
/// directory that holds the log, and the data directory and program folder that the log records. Outside
/// them it removes only the desktop entries that start something of the installation, the file types that
/// an installed program registered for itself with what the program noted that it made for them
/// (NoteMadeByProgram()), the profile entries that still hold what the installation wrote, the registry
/// values of this product and the settings of its program, and the folders that the installation or the
/// program made, while they are empty. Paths are taken
/// after their links and ".." have been resolved; whatever lies elsewhere is left, and listed. The log and
/// the program directory go last, and only when nothing failed.
class MUninstaller {
public:
    using Progress = std::function<void(int done, int total)>;

    MUninstaller(const MPathName& programDirectory, MProfileFile log, Progress progress);

    /// With the profile entries. Leaves the uninstaller's own files to RemoveUninstaller().
    void RemoveFiles();
    /// With the file types that the installed program registered for itself when it started.
    void RemoveShortcuts();
    /// With its registration and the product's registry values. After any failure they all stay, so that
    /// the user can try again.
    void RemoveUninstaller();
    /// Those of them that have become empty, the deepest first, then the log and its directory, and then the
    /// folders that the installation made and that are empty now, wherever they lie.
    void RemoveDirectories();

    /// What is still there although it should have gone. A directory that holds other files is no failure.
    [[nodiscard]] const std::vector<std::string>& GetFailures() const { return m_failures; }
    /// What stays on purpose, in the order found; the paths of the log as it gives them.
    [[nodiscard]] const std::vector<MKeptItem>& GetKept() const { return m_kept; }
    /// The folders that the installation made outside its own, such as the desktop's, which have gone since
    /// they held nothing any more.
    [[nodiscard]] const std::vector<std::string>& GetRemovedFolders() const { return m_removedFolders; }

private:
    void RemoveSeries(const char* series, const std::function<void(const std::string&)>& remove);
    void RemoveFile(const std::string& path);
    void RemoveDirectory(const std::string& path);
    void Keep(MKeptItem::Reason reason, const std::string& what);
    void RemoveProfileEntry(const std::string& entry);
    void RemoveFileTypes();
    void RemoveDatabaseOfProgram(const MDesktopRegistration& registration);
    /// Its key in the registry, and the files that it made.
    void RemoveProgramSettings();
    /// Whether the installation or the program made the folder where nothing was.
    [[nodiscard]] bool IsMade(const std::string& folder) const;
    void RemoveRegistration() const;
    void RemoveRegistryValues();
    void ListBackups();
    void RemoveLog();
    void RemoveMadeFolders();
    /// When it is empty. True when it has gone.
    bool RemoveMadeFolder(const std::string& folder);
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
    std::vector<MKeptItem> m_kept;
    std::vector<std::string> m_removedFolders;
    /// What the installed program noted that it made (NoteMadeByProgram()), read before anything goes.
    std::vector<std::string> m_madeByProgram;
    /// Another copy of the program registered the file types last, and shares its settings.
    bool m_programIsShared = false;
    bool m_logKept = false;
};

/// Whether the list of installed programs can be changed.
[[nodiscard]] bool HasUninstallRights();
