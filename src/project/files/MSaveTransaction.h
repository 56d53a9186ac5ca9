#pragma once

#include "core/feedback/MHeldMessages.h"
#include "core/io/MPathName.h"
#include "platform/FileFailures.h"
#include "project/files/MProjectSaveLock.h"
#include "project/files/MProjectSaveState.h"
#include "project/files/MSaveJournal.h"

#include <functional>
#include <optional>
#include <string>

class MProject;

/// One save of a project file, from the folder lock to its commit, and its only owner: Save, Save As, a
/// backup of the project, the file that another window saved and that is kept before it is replaced, Organize
/// Images, New Project and a conversion's project each make one and go through it. It holds the folder's
/// lock (MProjectSaveLock) and the save's journal (MSaveJournal), which names every file that the save
/// creates, replaces and removes. A save of the project's own files also holds what it changes of the
/// project in memory (BeginChanges()), which the project takes at the commit; an undo drops it.
///
/// Its states, in order, and the steps between them:
/// - Idle: nothing held. Lock() takes the folder's lock (and may wait for another window's save).
/// - Locked: the lock is held, and nothing is written. A caller that must look at the disk before it writes
///   does so here; Release() lets go of the lock and goes back to Idle.
/// - Begun: Begin() (or the first Write()) has settled what earlier saves left and started the journal. Each
///   Write() runs under it, so that every file that it creates or replaces is named in the journal first.
/// - Committed: Commit(), once the new project file has taken its name, the one moment at which the save
///   takes effect; Finish() follows at once and makes it Finished: the old versions become backups or go.
/// - Unconfirmed: the new project file has taken its name, but the disc reported an error as the save was
///   synced, then or as it was finished: the save may not be kept. The journal stays as it is, for whoever
///   settles the folder next to decide by the project file.
/// - Undone: any way out of Begun without a commit. The destructor undoes a save that is still Begun,
///   whatever the exit (a return, an exception), and no later save ever takes it over. It also finishes a
///   committed save whose finishing an exception stopped; what it cannot settle either way is left to
///   whoever settles the folder next, who decides by the project file.
///
/// Where the file system keeps no locks, the lock keeps out only the other windows of this process, and the
/// journal is kept all the same, with a record of the save's process beside it, so that a window of another
/// process decides it only once that process has gone (JournalSettlement). Where even the folder cannot be
/// opened to be locked, a save begins without a journal and goes file by file.
class MSaveTransaction {
public:
    enum class State { Idle, Locked, Begun, Committed, Finished, Unconfirmed, Undone };

    explicit MSaveTransaction(const MPathName& project);
    MSaveTransaction(const MSaveTransaction&) = delete;
    MSaveTransaction& operator=(const MSaveTransaction&) = delete;
    /// Undoes a save that has begun and was not committed. Never throws.
    ~MSaveTransaction();

    [[nodiscard]] const MPathName& GetProjectPath() const { return m_project; }
    [[nodiscard]] State GetState() const { return m_state; }

    /// Takes the folder's lock, waiting while another window saves there. Cancelled, or the folder gone,
    /// leaves the transaction Idle. Nothing when it is held already.
    [[nodiscard]] MProjectSaveLock::State Lock();
    /// Why the folder is gone, after Lock(): an errno value.
    [[nodiscard]] int GetFolderError() const { return m_folderError; }
    /// From Locked back to Idle, so that the user may be asked without the lock held.
    void Release();

    /// Settles what earlier saves of the folder left and starts the journal. True when the save may go on,
    /// with a journal or, where the file system keeps no locks, without one; otherwise the reason is kept
    /// (GetFailure()) and the transaction stays as it was. Takes the lock first where it is not held.
    [[nodiscard]] bool Begin();
    /// Runs `write` after Begin() where it has not run yet, and gives it the journal as the placer of every
    /// file that it writes (MFile::PlaceThrough), so that each is named in the journal before it takes its
    /// name; none where the save goes without a journal. False when it cannot begin or `write` fails; the
    /// transaction is then undone, unless the new project file took its name before the disc reported an
    /// error: the save is then Unconfirmed.
    [[nodiscard]] bool Write(const std::function<bool(MFilePlacer* placer)>& write);
    /// The same for a write that only creates files: one that would replace a file of the folder fails.
    [[nodiscard]] bool WriteNew(const std::function<bool(MFilePlacer* placer)>& write);
    /// Notes a file of the folder that the save removes once it has taken effect.
    [[nodiscard]] bool WillRemove(const std::string& name);
    [[nodiscard]] bool HasJournal() const { return m_journal.IsBegun(); }
    /// Committed, Finished or Unconfirmed: the new project file has taken its name.
    [[nodiscard]] bool HasTakenEffect() const
    {
        return m_state == State::Committed || m_state == State::Finished || m_state == State::Unconfirmed;
    }
    /// Why the disc may not keep a save that has taken effect (an errno value); 0 while it confirmed all.
    [[nodiscard]] int GetDiscError() const { return m_discError; }
    /// Why the disc refused a sync as the save began (an errno value), of its journal or of what earlier
    /// saves left, when that is why Begin() failed; 0 otherwise. No file of the save has then taken its name.
    [[nodiscard]] int GetRefusedBeginError() const { return m_refusedBeginError; }
    /// Why the save could not begin, or why the first of its writes that failed failed: the file and the
    /// reason as the file layer reported them. Nothing while all went well.
    [[nodiscard]] const MFileFailure& GetFailure() const { return m_failure; }
    /// Where a journal that earlier saves left kept the save from beginning: what settling the folder found.
    [[nodiscard]] const std::optional<JournalSettlement::Verdict>& GetHoldUp() const { return m_holdUp; }
    /// Keeps what the file layer reported last as that reason, unless one is kept already: for a step of
    /// the save that it takes outside its writes.
    void KeepReportedFailure();
    /// Once Begun: a copy of what the save may change of the project in memory, for its steps to change.
    /// The project takes it when the save takes effect (Commit(), or a write after which the save is
    /// Unconfirmed); until then, and when the save does not take effect, the project stays as it is. The
    /// same copy for each call.
    [[nodiscard]] MProjectSaveState& BeginChanges(MProject& project);

    /// After the new project file has taken its name: the save has taken effect, and is finished at once.
    /// Never fails and never throws: what cannot be finished now, for whatever reason, is left to whoever
    /// settles the folder next, which finishes it by the project file. A disc that reports an error makes
    /// it Unconfirmed.
    void Commit() noexcept;
    /// Puts back every old version and removes the new files, and drops what the save changed in memory;
    /// what cannot be undone now is left to the next window. Nothing once the save has been committed.
    void Undo();

private:
    /// From Committed to Finished: the old versions become backups or go; or to Unconfirmed.
    void Finish();
    /// After a write that failed: Unconfirmed when the new project file took its name all the same, else
    /// undone.
    void UndoOrKeep();
    /// Gives the project what the save changed.
    void TakeChanges() noexcept;
    /// Keeps the reason, and tells the file layer too, for the messages that take it from there.
    void NoteFailure(const std::string& path, int error);

    MPathName m_project;
    State m_state = State::Idle;
    /// The messages that only tell wait while the lock is held, so that no other window's save waits for a
    /// click; they are shown once it has gone, as this goes after m_lock.
    std::optional<MHeldMessages> m_heldMessages;
    std::optional<MProjectSaveLock> m_lock;
    int m_folderError = 0;
    int m_discError = 0;
    int m_refusedBeginError = 0;
    MFileFailure m_failure;
    std::optional<JournalSettlement::Verdict> m_holdUp;
    MSaveJournal m_journal;
    MProject* m_changedProject = nullptr;
    std::optional<MProjectSaveState> m_changes;
};
