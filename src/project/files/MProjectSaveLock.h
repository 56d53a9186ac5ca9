#pragma once

#include "core/io/MPathName.h"
#include "platform/FolderLock.h"

/// Held by a save of a project for its whole length: the lock of the project's folder (MFolderLock), so
/// that no save of another window in that folder comes between this one's look at the disk and its
/// commit. While another window saves, this one waits and says so (MSaveWaitDialog), and the user may
/// cancel; without a window it waits until the other is done.
class MProjectSaveLock {
public:
    enum class State {
        /// Held, or the file system keeps no locks: the save goes on.
        Held,
        Cancelled,
        /// The project's folder is not there: moved or removed.
        FolderGone,
    };

    explicit MProjectSaveLock(const MPathName& project);

    [[nodiscard]] State GetState() const { return m_state; }
    /// Why the folder is gone: an errno value.
    [[nodiscard]] int GetFolderError() const { return m_folderError; }

private:
    MFolderLock m_lock;
    State m_state = State::Held;
    int m_folderError = 0;
};
