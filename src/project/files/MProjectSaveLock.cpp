#include "project/files/MProjectSaveLock.h"

#include "core/MServiceSlot.h"
#include "core/feedback/Messages.h"
#include "core/text/Format.h"
#include "platform/FileFailures.h"
#include "platform/FileSystem.h"
#include "platform/SystemFacts.h"
#include "project/ProjectDialogs.h"
#include "project/files/MSaveJournal.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::chrono::milliseconds kPollInterval{100};

/// Tries to take a lock until `tryTake` says anything but Busy, and says that it waits meanwhile. False
/// when the user cancels.
template <typename TryTake, typename AskToWait>
bool WaitFor(const TryTake& tryTake, const AskToWait& keepWaiting, MFolderLock::Result& result)
{
    MSaveWaitDialog* shown = nullptr;
    bool isCancelled = false;
    while ((result = tryTake()) == MFolderLock::Result::Busy) {
        // Never a blocking wait, so that the window stays painted and Cancel works.
        if (MSaveWaitDialog* dialog = MServiceSlot<MSaveWaitDialog>::Get()) {
            shown = dialog;
            if (!keepWaiting(*dialog)) {
                isCancelled = true;
                break;
            }
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    if (shown)
        shown->EndWaiting();
    return !isCancelled;
}

/// The user who owns the journal, by name, or by number where the system knows no name.
std::string OwnerOf(const JournalSettlement::Verdict& verdict)
{
    if (!verdict.owner)
        return "you";
    const std::string name = UserNameOf(*verdict.owner);
    return name.empty() ? Sprintf("the user with the id %u", static_cast<unsigned>(*verdict.owner))
                        : Sprintf("the user %s", name.c_str());
}

/// Which save was cut short: one of this project file, or of another one that names some of its files.
std::string DescribeSave(const MPathName& project, const JournalSettlement::Verdict& verdict)
{
    if (verdict.project.empty() || verdict.project == project.GetFileName())
        return "a save of it";
    return Sprintf("a save of %s, which names files of this project too,", verdict.project.c_str());
}

/// Why a journal of the project was left, in words that follow "and".
std::string DescribeObstacle(const JournalSettlement::Verdict& verdict)
{
    using JournalSettlement::Obstacle;
    switch (verdict.obstacle) {
    case Obstacle::Unreadable:
        return Sprintf("its journal %s cannot be read whole", verdict.journal.c_str());
    case Obstacle::NotOwn:
        if (verdict.owner)
            return Sprintf("its journal %s belongs to %s", verdict.journal.c_str(), OwnerOf(verdict).c_str());
        return Sprintf("its journal %s is not a file of yours that only you may change",
                       verdict.journal.c_str());
    case Obstacle::NotReadable:
        return Sprintf("its journal %s belongs to %s, and you may not read it", verdict.journal.c_str(),
                       OwnerOf(verdict).c_str());
    case Obstacle::UnknownState:
        return "the project file is neither the one that the save began with nor the one that it wrote";
    case Obstacle::AsideChanged:
        return Sprintf("the last saved version of %s is no longer as the save kept it", verdict.file.c_str());
    case Obstacle::FileChanged:
        return Sprintf("%s is neither the version that the save wrote nor the one that it replaced, as its "
                       "journal notes them",
                       verdict.file.c_str());
    case Obstacle::StepFailed:
        return Sprintf("the files of the last save could not all be put back (%s)",
                       MFileFailure{.error = verdict.error}.DescribeReason().c_str());
    case Obstacle::WriterMayRun:
        return Sprintf(
            "this folder keeps no locks, so the window that wrote its journal %s (process %d on %s) "
            "cannot be told to have ended and may still be saving",
            verdict.journal.c_str(), verdict.writerProcess, verdict.writerHost.c_str());
    case Obstacle::WriterUnknown:
        return Sprintf(
            "this folder keeps no locks, and nothing there tells whether the window that wrote its "
            "journal %s has ended",
            verdict.journal.c_str());
    case Obstacle::None:
    case Obstacle::Unsettled:
        break;
    }
    return "what it left has not been put right yet";
}

/// Whether the journal is a plain file, not a link: only then can its mode be made right.
bool IsPlainJournal(const MPathName& project, const JournalSettlement::Verdict& verdict)
{
    struct stat status = {};
    return lstat(project.WithFileName(verdict.journal).GetFullPath().c_str(), &status) == 0
           && S_ISREG(status.st_mode);
}

/// What the user may do about a step that failed: only what the folder's disc can do.
std::string AdviseOnStep(const MPathName& project, int error)
{
    const std::string folder = project.GetDirectory(false);
    if (error == EROFS)
        return Sprintf("The disc of the folder %s may only be read: make it writable (take off its write "
                       "protection, or mount it so), then open the project again.",
                       folder.c_str());
    if (error == EACCES || error == EPERM)
        return Sprintf("Make sure that you may write to the folder %s and change the files that the journal "
                       "names there, then open the project again.",
                       folder.c_str());
    return {};
}

/// Where the versions that the save replaced are, as far as its journal tells: the sentence that says so,
/// or nothing where nothing of them is there.
std::string DescribeKept(const JournalSettlement::Verdict& verdict)
{
    std::string text;
    if (!verdict.keptVersions.empty()) {
        text =
            verdict.isBeforeTheSave
                ? " The last completed save's versions of the files that it replaced are kept beside them: "
                : " The versions that the save replaced are kept beside them: ";
        for (size_t index = 0; index < verdict.keptVersions.size(); ++index) {
            const MJournalAsides::Kept& kept = verdict.keptVersions[index];
            text += Sprintf("%s%s as %s", index == 0 ? "" : ", ", kept.name.c_str(), kept.aside.c_str());
        }
        text += ".";
    }
    if (verdict.keepsUnknownFiles)
        text +=
            Sprintf(" %s names that %s gives, and cannot be told for the versions that the save replaced.",
                    verdict.keptVersions.empty() ? "Files lie under the" : "Other files lie under",
                    verdict.journal.c_str());
    return text;
}

/// What the user may do about it.
std::string Advise(const MPathName& project, const JournalSettlement::Verdict& verdict)
{
    using JournalSettlement::Obstacle;
    if (verdict.obstacle == Obstacle::StepFailed) {
        if (std::string advice = AdviseOnStep(project, verdict.error); !advice.empty())
            return advice;
    }
    if (verdict.obstacle == Obstacle::WriterMayRun)
        return "Let that window finish its save, or close it, then open the project again; a window of "
               "another computer must have ended before this one can tell.";
    if (verdict.owner && (verdict.obstacle == Obstacle::NotOwn || verdict.obstacle == Obstacle::NotReadable))
        return Sprintf("Ask %s, who owns %s, to open the project, then open it again.",
                       OwnerOf(verdict).c_str(), verdict.journal.c_str());
    // Where its mode is what keeps it from being trusted: a file system that keeps no modes has none that
    // counts, so this is one whose modes can be set. Whether they are kept is told only where the folder may
    // be written.
    if (verdict.obstacle == Obstacle::NotOwn && IsPlainJournal(project, verdict)
        && faccessat(AT_FDCWD, project.GetDirectory().c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        if (std::string advice = AdviseOnStep(project, errno); !advice.empty())
            return advice;
    }
    if (verdict.obstacle == Obstacle::NotOwn && IsPlainJournal(project, verdict))
        return Sprintf(
            "Ask whoever owns %s to open the project, or make it a file of yours that only you may "
            "write, then open the project again.",
            verdict.journal.c_str());
    return "Keep a copy of the folder as it is, and ask for help: the project opens again once its journal "
           "and "
           "the files that it names are as that save left them.";
}

std::vector<std::string> JournalsIn(const std::string& folder)
{
    std::vector<std::string> names = ListFolder(folder);
    std::erase_if(names, [](const std::string& name) { return !MSaveJournal::IsJournalName(name); });
    std::ranges::sort(names);
    return names;
}

} // namespace

std::string DescribeHeldUpSave(const MPathName& project, const JournalSettlement::Verdict& verdict)
{
    const char* why = verdict.isMixed
                          ? "Its files may be partly those of that save and partly those of the save "
                            "before it, so nothing was written."
                          : "That save took effect, and saving now would make it look undone, so "
                            "nothing was written.";
    return Sprintf("The project %s cannot be saved now: %s was cut short, and %s.\n%s%s\n%s",
                   project.GetFullPath().c_str(), DescribeSave(project, verdict).c_str(),
                   DescribeObstacle(verdict).c_str(), why, DescribeKept(verdict).c_str(),
                   Advise(project, verdict).c_str());
}

MProjectSaveLock::MProjectSaveLock(const MPathName& project)
{
    MFolderLock::Result result = MFolderLock::Result::Taken;
    if (!WaitFor([&] { return m_lock.TryTake(project.GetDirectory()); },
                 [&](MSaveWaitDialog& dialog) { return dialog.KeepWaiting(project); }, result))
        m_state = State::Cancelled;
    else if (result == MFolderLock::Result::Gone) {
        m_folderError = errno;
        m_state = State::FolderGone;
    }
}

MProjectReadLock::MProjectReadLock(const MPathName& project)
    : m_project(project)
{
    const std::string folder = project.GetDirectory();
    MFolderLock::Result result = MFolderLock::Result::Taken;
    if (!WaitFor([&] { return TryTakeSettled(folder, project.GetFileName()); },
                 [&](MSaveWaitDialog& dialog) { return dialog.KeepWaitingToOpen(project); }, result))
        m_state = State::Cancelled;
}

bool MProjectReadLock::MayRead()
{
    if (m_state != State::Held)
        return false;
    if (!m_verdict.isMixed)
        return true;
    Release();
    Errorf(
        "The project %s cannot be opened now: %s was cut short, and %s.\nIts files may be partly "
        "those of that save and partly those of the save before it, so nothing of it is shown, and nothing "
        "%swas changed.%s\n%s",
        m_project.GetFullPath().c_str(), DescribeSave(m_project, m_verdict).c_str(),
        DescribeObstacle(m_verdict).c_str(),
        // Steps of putting the files back may have been taken before one failed.
        m_verdict.obstacle == JournalSettlement::Obstacle::StepFailed ? "more " : "",
        DescribeKept(m_verdict).c_str(), Advise(m_project, m_verdict).c_str());
    return false;
}

void MProjectReadLock::Release()
{
    m_lock.Release();
    m_heldMessages.ShowHeld();
}

MFolderLock::Result MProjectReadLock::TryTakeSettled(const std::string& folder, const std::string& project)
{
    if (const MFolderLock::Result settling = m_lock.TryTake(folder, MFolderLock::Mode::Settling);
        settling != MFolderLock::Result::Busy) {
        if (settling != MFolderLock::Result::Taken)
            return settling;
        m_verdict = JournalSettlement::Settle(m_lock, folder, project);
        // Between the two modes a save may have come in, and been killed: then it is settled too.
        return m_lock.Share() && JournalsIn(folder) == m_verdict.kept ? MFolderLock::Result::Taken
                                                                      : MFolderLock::Result::Busy;
    }
    // A window that reads there holds it: it settled the folder, and while anybody reads nobody saves.
    const MFolderLock::Result shared = m_lock.TryTake(folder, MFolderLock::Mode::Shared);
    if (shared == MFolderLock::Result::Taken)
        m_verdict = JournalSettlement::Inspect(folder, project);
    return shared;
}
