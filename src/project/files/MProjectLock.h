#pragma once

#include "core/io/MPathName.h"

#include <optional>
#include <string>

/// A mark beside a project file for each running window that has the project open, so that another window
/// that opens it can tell the user, and so that nothing removes the files that such a window has written
/// ahead of its save. It stops nobody: two windows may still hold one project, each warned. A mark is a
/// hidden file ".NAME.vpj.HOST-PROCESS.lock" that holds the process id and the computer's name.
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

    /// This process's mark for the project.
    [[nodiscard]] static MPathName PathFor(const MPathName& project);
    /// Another window that has the project open: a running process of this computer, or any on another.
    /// The marks of processes that have gone are removed on the way.
    [[nodiscard]] static std::optional<Holder> FindOtherHolder(const MPathName& project);
    /// The same for any project in the folder.
    [[nodiscard]] static std::optional<Holder> FindOtherHolderIn(const std::string& folder);

    /// Marks the project as open in this process. False when the folder cannot be written.
    bool Take(const MPathName& project);
    /// Removes the mark.
    void Release();

private:
    MPathName m_path;
};
