#include "project/files/MSaveTransaction.h"

#include "platform/FileFailures.h"
#include "platform/LockedFile.h"
#include "project/MProject.h"
#include "project/files/JournalSettlement.h"

#include <cerrno>
#include <exception>

namespace {

/// A folder that cannot be opened to be locked, on a file system that keeps no locks, keeps no journal
/// either; the save is then one file after the other, as each stays whole on its own.
bool CanSaveWithoutJournal(int error)
{
    return IsNoLocksError(error);
}

} // namespace

MSaveTransaction::MSaveTransaction(const MPathName& project)
    : m_project(project)
{
}

MSaveTransaction::~MSaveTransaction()
{
    try {
        Undo();
        Finish();
    } catch (...) {
        // What is not settled now is settled by whoever settles the folder next, by the project file.
    }
}

MProjectSaveLock::State MSaveTransaction::Lock()
{
    if (m_state != State::Idle)
        return MProjectSaveLock::State::Held;
    m_lock.emplace(m_project);
    const MProjectSaveLock::State state = m_lock->GetState();
    if (state == MProjectSaveLock::State::Held) {
        m_heldMessages.emplace();
        m_state = State::Locked;
    } else {
        m_folderError = m_lock->GetFolderError();
        m_lock.reset();
    }
    return state;
}

void MSaveTransaction::Release()
{
    if (m_state != State::Locked)
        return;
    m_lock.reset();
    m_heldMessages.reset();
    m_state = State::Idle;
}

bool MSaveTransaction::Begin()
{
    if (m_state == State::Begun)
        return true;
    const MProjectSaveLock::State locked = Lock();
    if (locked == MProjectSaveLock::State::FolderGone)
        NoteFailure(m_project.GetDirectory(false), m_folderError);
    if (m_state != State::Locked)
        return false;
    // A sync that the disc refuses from here on, as what earlier saves left is settled or as the journal
    // starts, is why the save cannot begin.
    const unsigned refusedSyncs = FileFailures::RefusedSyncs().count;
    const auto refusedError = [refusedSyncs] {
        const FileFailures::MRefusedSyncs refused = FileFailures::RefusedSyncs();
        return refused.count != refusedSyncs ? refused.lastError : 0;
    };
    m_refusedBeginError = 0;
    m_holdUp.reset();
    // A save that was cut short is settled first, under this save's own lock, so that this one starts from
    // one whole save; one that leaves the project with parts of two saves, or that took effect and can be
    // neither finished nor marked so, keeps this save from beginning.
    const JournalSettlement::Verdict settled =
        JournalSettlement::Settle(m_lock->GetFolderLock(), m_project.GetDirectory(), m_project.GetFileName());
    if (settled.isMixed || !settled.isSettled) {
        m_refusedBeginError = settled.isMixed ? 0 : refusedError();
        m_holdUp = settled;
        NoteFailure(m_project.GetFullPath(), settled.error != 0 ? settled.error : EBUSY);
        return false;
    }
    // Begun before the journal is, so that a journal that an exception leaves half begun goes too.
    m_state = State::Begun;
    // Where the folder keeps no locks, the journal is kept all the same, with a record of who writes it.
    const MFolderLock& lock = m_lock->GetFolderLock();
    if (!m_journal.Begin(m_project, lock.IsHeld() && !lock.KeepsOthersOut())
        && !CanSaveWithoutJournal(errno)) {
        const int error = errno;
        // A journal that the disc does not keep can prove nothing to the next window.
        m_refusedBeginError = refusedError();
        NoteFailure(m_project.GetFullPath(), error);
        m_state = State::Locked;
        return false;
    }
    return true;
}

bool MSaveTransaction::Write(const std::function<bool(MFilePlacer* placer)>& write)
{
    if (!Begin())
        return false;
    const bool isWritten = write(m_journal.IsBegun() ? &m_journal : nullptr);
    if (!isWritten)
        UndoOrKeep();
    return isWritten;
}

void MSaveTransaction::UndoOrKeep()
{
    if (m_state != State::Begun)
        return;
    try {
        // Before the undo, whose steps may fail too: the reason is that of the step that failed the save.
        KeepReportedFailure();
    } catch (...) {
        // The save then fails without a reason.
    }
    if (!m_journal.IsCommitInPlace()) {
        Undo();
        return;
    }
    // The project file has its new name, and the disc did not confirm that it keeps it: whether the save
    // lasts is for the journal to tell whoever settles the folder next. The project takes what the save
    // changed all the same, as its file now holds that.
    m_discError = m_failure.error != 0 ? m_failure.error : EIO;
    m_journal.Keep();
    m_state = State::Unconfirmed;
    TakeChanges();
}

void MSaveTransaction::NoteFailure(const std::string& path, int error)
{
    m_failure = {path, error};
    FileFailures::NoteSave(path, error);
}

void MSaveTransaction::KeepReportedFailure()
{
    if (!m_failure.HasFailed())
        m_failure = FileFailures::LastSave();
}

bool MSaveTransaction::WriteNew(const std::function<bool(MFilePlacer* placer)>& write)
{
    return Write([&](MFilePlacer* placer) {
        m_journal.OnlyCreate(true);
        const bool isWritten = write(placer);
        m_journal.OnlyCreate(false);
        return isWritten;
    });
}

bool MSaveTransaction::WillRemove(const std::string& name)
{
    return m_state == State::Begun && m_journal.WillRemove(name);
}

MProjectSaveState& MSaveTransaction::BeginChanges(MProject& project)
{
    if (!m_changes) {
        m_changes.emplace(project.CopySaveState());
        m_changedProject = &project;
    }
    return *m_changes;
}

void MSaveTransaction::TakeChanges() noexcept
{
    if (!m_changes)
        return;
    m_changedProject->TakeSaveState(std::move(*m_changes));
    m_changes.reset();
}

void MSaveTransaction::Commit() noexcept
{
    if (m_state != State::Begun)
        return;
    m_state = State::Committed;
    TakeChanges();
    try {
        Finish();
    } catch (...) {
        // The save has taken effect whatever stops its finishing: it is tried again as the transaction ends,
        // and else the journal, which says so by the project file, is finished by whoever settles next.
    }
}

void MSaveTransaction::Finish()
{
    if (m_state != State::Committed)
        return;
    if (m_journal.Finish()) {
        m_state = State::Finished;
        return;
    }
    m_discError = errno != 0 ? errno : EIO;
    m_state = State::Unconfirmed;
}

void MSaveTransaction::Undo()
{
    m_changes.reset();
    if (m_state != State::Begun)
        return;
    m_journal.Undo();
    m_state = State::Undone;
}
