#pragma once

#include "setup/install/inf/MInfFile.h"

#include <functional>

enum class InfCopyStyle { Always, NewerOrSame };

/// Carries out the section [DefaultInstall] of an INF script (docs/formats/installation.md). Files are
/// written only below the two directories.
class MInfScript {
public:
    /// Called with 0 before the first file, and after each.
    using Progress = std::function<void(int done, int total)>;

    explicit MInfScript(MInfDirectories directories);

    /// Must succeed before anything else is called.
    [[nodiscard]] bool Open(const MPathName& path);
    /// Reads CopyFiles, and changes nothing yet.
    [[nodiscard]] bool QueueFiles();
    [[nodiscard]] bool CommitFiles(InfCopyStyle style, const Progress& progress = {});
    /// UpdateInis, then Ini2Reg.
    [[nodiscard]] bool InstallProfileEntries();
    /// DelReg, then AddReg.
    [[nodiscard]] bool InstallRegistry();

    /// A running program has been replaced.
    [[nodiscard]] bool NeedsRestart() const { return m_needsRestart; }
    /// The errno value of the failure.
    [[nodiscard]] int GetError() const { return m_error; }

private:
    struct QueuedFile {
        MPathName source;
        MPathName target;
    };
    using RowAction = std::function<bool(const MInfLine&)>;

    bool Fail(int error);
    bool CheckWritten(bool written);
    bool ForEachName(std::string_view directive, const std::function<bool(const std::string&)>& action);
    bool ForEachRow(const std::string& section, const RowAction& action);
    bool RunDirective(std::string_view directive, bool (MInfScript::*action)(const MInfLine&));

    [[nodiscard]] std::optional<MPathName> FindDestination(std::string_view section) const;
    [[nodiscard]] std::optional<MPathName> FindProfile(const std::string& name) const;
    bool Queue(std::string_view section, const MInfLine& row);
    bool AddRegistryValue(const MInfLine& row);
    bool DeleteRegistryValue(const MInfLine& row);
    bool UpdateProfile(const MInfLine& row);
    bool MoveProfileToRegistry(const MInfLine& row);

    MInfDirectories m_directories;
    MPathName m_sourceRoot;
    std::optional<MInfFile> m_file;
    std::vector<QueuedFile> m_queue;
    bool m_needsRestart = false;
    int m_error = 0;
};
