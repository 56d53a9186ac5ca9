#pragma once

#include "core/io/MPathName.h"

#include <optional>
#include <string>

/// A mark beside a project file that says which running window has the project open, so that another window
/// that opens it can tell the user. It stops nobody: two windows may still hold one project, each warned.
/// The mark is a hidden file ".NAME.lock" that holds the process id and the computer's name.
class MProjectLock {
public:
    /// The window that holds a project.
    struct Holder {
        int process = 0;
        std::string host;
    };

    MProjectLock() = default;
    MProjectLock(const MProjectLock&) = delete;
    MProjectLock& operator=(const MProjectLock&) = delete;
    ~MProjectLock() { Release(); }

    [[nodiscard]] static MPathName PathFor(const MPathName& project);
    /// Who else has the project open: a running process of this computer, or any on another. Nothing when
    /// the mark is missing, this process's, or that of a process that has gone.
    [[nodiscard]] static std::optional<Holder> FindOtherHolder(const MPathName& project);

    /// Marks the project as this process's, taking over the mark of a process that has gone. False, and
    /// nothing changes, while another holds it or the folder cannot be written.
    bool Take(const MPathName& project);
    /// Removes the mark, if it is still this process's.
    void Release();
    [[nodiscard]] bool IsTaken() const { return !m_path.IsEmpty(); }

private:
    MPathName m_path;
};
