#pragma once

#include <cstdint>
#include <string>

/// An exclusive advisory lock (flock) on a folder itself. Every save of a project holds the lock of the
/// project's folder for its whole length, so that no two saves of projects that share files there ever
/// interleave. The folder is opened for reading only, so a read-only folder locks too, and no file is made
/// for it. The lock goes when its last holder lets go, or with the process, however it ends.
///
/// Within one process the lock is taken again at once while it is held (a save that writes a copy of its
/// project holds it twice); only another process has to wait.
class MFolderLock {
public:
    enum class Result {
        Taken,
        /// Another process holds it.
        Busy,
        /// There is no such folder; errno says why.
        Gone,
        /// The file system keeps no locks, or the folder cannot be opened. Nothing is held.
        Unsupported,
    };

    MFolderLock() = default;
    MFolderLock(const MFolderLock&) = delete;
    MFolderLock& operator=(const MFolderLock&) = delete;
    MFolderLock(MFolderLock&& other) noexcept;
    MFolderLock& operator=(MFolderLock&& other) noexcept;
    ~MFolderLock();

    /// Tries once, without waiting, so that a window that waits can keep itself painted and offer Cancel.
    [[nodiscard]] Result TryTake(const std::string& folder);
    [[nodiscard]] bool IsHeld() const { return m_isHeld; }
    void Release();

private:
    bool m_isHeld = false;
    uint64_t m_device = 0;
    uint64_t m_inode = 0;
};
