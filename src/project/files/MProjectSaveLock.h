#pragma once

#include "core/feedback/MHeldMessages.h"
#include "core/io/MPathName.h"
#include "platform/FolderLock.h"
#include "project/files/JournalSettlement.h"

/// Held by a save of a project for its whole length: the lock of the project's folder (MFolderLock),
/// exclusively, so that no save of another window in that folder comes between this one's look at the disk
/// and its commit, and no window reads meanwhile. While another window saves or reads there, this one waits
/// and says so (MSaveWaitDialog), and the user may cancel; without a window it waits until the other is done.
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
    /// The folder's lock itself, held exclusively while the state is Held and the file system keeps locks:
    /// the proof that settling the folder's journals asks for.
    [[nodiscard]] const MFolderLock& GetFolderLock() const { return m_lock; }
    /// Why the folder is gone: an errno value.
    [[nodiscard]] int GetFolderError() const { return m_folderError; }

private:
    MFolderLock m_lock;
    State m_state = State::Held;
    int m_folderError = 0;
};

/// The message of a save that a journal of the folder keeps from beginning (MSaveTransaction::GetHoldUp()):
/// what was found, that nothing was written, and what the user may do.
[[nodiscard]] std::string DescribeHeldUpSave(const MPathName& project,
                                             const JournalSettlement::Verdict& verdict);

/// Held while a project file and its side files are read: the lock of the project's folder, shared, so
/// that no save comes between the reads, while other windows may read too. Before it is shared, the journals
/// that killed saves left in the folder are settled under it, exclusively (JournalSettlement::Settle); a
/// window of this process or another one that reads there already has done that, and then it is only
/// joined. While a window saves there, this one waits as a save does, with Cancel. While it is held, the
/// messages of the reads are held too (MHeldMessages), and shown once it has gone: nobody waits for the lock
/// while the user reads them. Nor may the reads ask anything: a question waits until the lock has gone.
class MProjectReadLock {
public:
    enum class State {
        /// Held, or the folder keeps no locks: the reading goes on, unless the verdict is mixed.
        Held,
        Cancelled,
    };

    explicit MProjectReadLock(const MPathName& project);

    [[nodiscard]] State GetState() const { return m_state; }
    /// Whether the project may be read: held, and the folder holds one whole save of it. When it holds parts
    /// of two, the lock goes, so that no window waits while the user reads, and the user is told what was
    /// found and what may be done; nothing is read.
    [[nodiscard]] bool MayRead();
    /// Lets go of the lock, and then shows what the reads said under it.
    void Release();
    /// What settling came to for this project file.
    [[nodiscard]] const JournalSettlement::Verdict& GetVerdict() const { return m_verdict; }

private:
    [[nodiscard]] MFolderLock::Result TryTakeSettled(const std::string& folder, const std::string& project);

    MPathName m_project;
    /// Before the lock, so that it goes after it.
    MHeldMessages m_heldMessages;
    MFolderLock m_lock;
    State m_state = State::Held;
    JournalSettlement::Verdict m_verdict;
};
