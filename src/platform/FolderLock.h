#pragma once

#include <cstdint>
#include <string>

/// An advisory lock (flock) on a folder itself, which keeps the saves and the reads of the projects of one
/// folder apart. A save holds it exclusively for its whole length, so that no two saves of projects that
/// share files there ever interleave; an open holds it exclusively while it settles what killed saves left,
/// and shared while it reads, so that it never reads half of a save. The folder is opened for reading only,
/// so a read-only folder locks too, and no file is made for it. The lock goes when its last holder lets go,
/// or with the process, however it ends.
///
/// Within one process a lock that is held is taken again at once only in the same mode: a save that writes
/// a copy of its project holds it exclusively twice, and two windows that read hold it shared. A request of
/// the other mode waits as for another process, so that no window of this process reads while another one
/// saves, nor saves while another one reads. A lock taken to settle is joined by nobody.
///
/// Where the folder's file system keeps no locks (a network share without a lock service), the lock is
/// taken all the same within this process, which it still keeps in order, but other processes are not kept
/// out (KeepsOthersOut()): what they do must then be told from the records of the folder.
class MFolderLock {
public:
    enum class Mode {
        /// Taken again at once while this process holds it exclusively.
        Exclusive,
        /// Taken again at once while this process holds it shared.
        Shared,
        /// Exclusive, and joined by no other request; Share() turns it into a shared one.
        Settling,
    };
    enum class Result {
        Taken,
        /// Another process, or another holder of the other mode in this one, holds it.
        Busy,
        /// There is no such folder; errno says why.
        Gone,
        /// The folder cannot be opened. Nothing is held.
        Unsupported,
    };

    MFolderLock() = default;
    MFolderLock(const MFolderLock&) = delete;
    MFolderLock& operator=(const MFolderLock&) = delete;
    MFolderLock(MFolderLock&& other) noexcept;
    MFolderLock& operator=(MFolderLock&& other) noexcept;
    ~MFolderLock();

    /// Tries once, without waiting, so that a window that waits can keep itself painted and offer Cancel.
    [[nodiscard]] Result TryTake(const std::string& folder, Mode mode = Mode::Exclusive);
    [[nodiscard]] bool IsHeld() const { return m_isHeld; }
    /// Held, and by the file system too, so that no other process takes it meanwhile; false where the file
    /// system keeps no locks and it is held within this process alone.
    [[nodiscard]] bool KeepsOthersOut() const;
    /// Held exclusively, on that very folder: what settling a journal of the folder requires.
    [[nodiscard]] bool IsExclusiveOn(const std::string& folder) const;
    /// From settling to reading: a lock taken with Mode::Settling becomes shared, and others may read too.
    /// False, with nothing held, when the system took it away meanwhile, as it may between the two modes.
    [[nodiscard]] bool Share();
    void Release();

private:
    bool m_isHeld = false;
    uint64_t m_device = 0;
    uint64_t m_inode = 0;
};
