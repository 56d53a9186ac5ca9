#include "project/files/JournalSettlement.h"

#include "platform/FileSystem.h"
#include "platform/MFileFaults.h"
#include "project/files/MProjectFile.h"
#include "project/files/MProjectRecord.h"
#include "project/files/RecordFields.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace JournalSettlement {

namespace {

std::optional<std::string> Decode(std::string_view text)
{
    return text == kNone ? std::string() : DecodeField(text);
}

std::optional<MFileStamp> ReadStamp(std::istringstream& words)
{
    MFileStamp stamp;
    if (!ReadNumberField(words, stamp.device) || !ReadNumberField(words, stamp.inode)
        || !ReadNumberField(words, stamp.size) || !ReadNumberField(words, stamp.modified))
        return std::nullopt;
    return stamp;
}

bool IsAtEnd(std::istringstream& words)
{
    words >> std::ws;
    return words.eof();
}

/// `-`, or a stamp.
bool ReadBefore(std::istringstream& words, std::optional<MFileStamp>& before)
{
    words >> std::ws;
    if (words.peek() == kNone.front()) {
        words.get();
        return true;
    }
    before = ReadStamp(words);
    return before.has_value();
}

/// A name that the journal may touch: one of its own folder, never one that leads out of it.
std::optional<std::string> ReadName(std::istringstream& words, bool mayBeEmpty)
{
    std::string word;
    if (!(words >> word))
        return std::nullopt;
    std::optional<std::string> name = Decode(word);
    if (!name || (name->empty() ? !mayBeEmpty : !IsPlainFileName(*name) || *name == "." || *name == ".."))
        return std::nullopt;
    return name;
}

bool Rename(const std::string& from, const std::string& to)
{
    return FileFaults::MayTakeStep() && rename(from.c_str(), to.c_str()) == 0;
}

/// Only into a name that nothing has: a file that somebody put there meanwhile is never written over.
bool RenameToFree(const std::string& from, const std::string& to)
{
    return MoveToFreeName(from, to);
}

bool Unlink(const std::string& path)
{
    return FileFaults::MayRemove() && unlink(path.c_str()) == 0;
}

/// Removes the file of the name while it is that of the stamp: it is first taken to the journal's own name
/// for it, and looked at there, so that a file put in its place meanwhile stays. True when it is gone.
bool RemoveThrough(const std::string& folder, const std::string& name, const std::string& aside,
                   const MFileStamp& stamp)
{
    const std::string path = PathIn(folder, name);
    const std::string asidePath = PathIn(folder, aside);
    // A removal that was cut short took it aside already.
    if (StampOfPlainFile(asidePath) == stamp)
        return Unlink(asidePath);
    if (StampOfPlainFile(path) != stamp)
        return true;
    if (!RenameToFree(path, asidePath))
        return false;
    if (StampOfPlainFile(asidePath) == stamp)
        return Unlink(asidePath);
    return RenameToFree(asidePath, path);
}

/// Whether the old version of one file is still there to be put back: under its own name, or under its
/// second one while the name holds this save's new version or nothing. When it is not (it was changed or
/// removed since), undoing would leave this save's version in place among the old ones.
bool CanUndoOne(const std::string& folder, const MSaveJournal::Replaced& entry)
{
    if (!entry.previous)
        return true;
    const std::optional<MFileStamp> now = StampIn(folder, entry.name);
    return now == entry.previous
           || (StampIn(folder, entry.aside) == entry.previous && (!now || now == entry.written));
}

/// Puts the old version of one file back, or removes the new file that the save created. True when done.
bool UndoOne(const std::string& folder, const MSaveJournal::Replaced& entry)
{
    if (!entry.previous)
        return RemoveThrough(folder, entry.name, entry.aside, entry.written);
    const std::string path = PathIn(folder, entry.name);
    const std::string asidePath = PathIn(folder, entry.aside);
    const std::optional<MFileStamp> now = StampOfPlainFile(path);
    if (StampOfPlainFile(asidePath) != entry.previous)
        // Done when the old version never left its name.
        return now == entry.previous;
    if (now == entry.previous)
        return Unlink(asidePath);
    // A file that somebody else put there stays, and so does the old version, under its second name.
    if (now && now != entry.written)
        return false;
    // Over the new version of this save, or into the name while nothing has it.
    return now ? Rename(asidePath, path) : RenameToFree(asidePath, path);
}

/// The old version of one file becomes its backup, or goes. True when done. Once a later save has replaced
/// the project file, a backup that it made is newer than this old version, which then goes.
bool FinishOne(const std::string& folder, const MSaveJournal::Replaced& entry, bool isLatest)
{
    const std::string asidePath = PathIn(folder, entry.aside);
    if (!entry.previous || StampOfPlainFile(asidePath) != entry.previous)
        return true;
    if (entry.backup.empty())
        return Unlink(asidePath);
    const std::string backupPath = PathIn(folder, entry.backup);
    if (isLatest)
        return Rename(asidePath, backupPath);
    return RenameToFree(asidePath, backupPath) || (IsFile(backupPath) && Unlink(asidePath));
}

} // namespace

/// Only whole lines count: each is brought to the disk before the step that it names, so a line cut short
/// names a step that was never taken. A whole line that does not read, a line out of its place or a word too
/// many makes the journal prove nothing.
std::optional<MSaveJournal::Contents> Parse(std::string_view text)
{
    std::vector<std::string_view> lines;
    for (size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    if (lines.size() < 3 || lines.front() != kFirstLine)
        return std::nullopt;
    MSaveJournal::Contents contents;
    for (size_t index = 1; index < lines.size(); ++index) {
        std::istringstream words{std::string(lines[index])};
        std::string word;
        words >> word;
        // The project and its stamp as the save began are the second and third lines, and only they.
        if ((word == "project") != (index == 1) || (word == "before") != (index == 2))
            return std::nullopt;
        if (word == "project") {
            std::optional<std::string> name = ReadName(words, false);
            if (!name)
                return std::nullopt;
            contents.project = *name;
        } else if (word == "before") {
            if (!ReadBefore(words, contents.before))
                return std::nullopt;
        } else if (word == "replace") {
            std::optional<std::string> name = ReadName(words, false);
            std::optional<std::string> aside = ReadName(words, false);
            std::optional<std::string> backup = ReadName(words, true);
            std::optional<MFileStamp> written = ReadStamp(words);
            if (!name || !aside || !backup || !written)
                return std::nullopt;
            std::optional<MFileStamp> previous;
            if (!IsAtEnd(words) && !(previous = ReadStamp(words)))
                return std::nullopt;
            contents.replaced.push_back({*name, previous, *written, std::move(*aside), std::move(*backup)});
        } else if (word == kTakenLine) {
            contents.taken = true;
        } else if (word == "remove") {
            std::optional<std::string> name = ReadName(words, false);
            std::optional<std::string> aside = ReadName(words, false);
            std::optional<MFileStamp> stamp = ReadStamp(words);
            if (!name || !aside || !stamp)
                return std::nullopt;
            contents.removed.push_back({*name, *stamp, *aside});
        } else {
            return std::nullopt;
        }
        if (!IsAtEnd(words))
            return std::nullopt;
    }
    return contents;
}

std::string PathIn(const std::string& folder, const std::string& name)
{
    return MPathName::Directory(folder).WithFileName(name).GetFullPath();
}

std::optional<MFileStamp> StampIn(const std::string& folder, const std::string& name)
{
    return StampOfPlainFile(PathIn(folder, name));
}

bool UndoAll(const std::string& folder, const MSaveJournal::Contents& contents)
{
    bool done = true;
    for (auto entry = contents.replaced.rbegin(); entry != contents.replaced.rend(); ++entry)
        done = UndoOne(folder, *entry) && done;
    return done;
}

/// The save took effect when the project file is the new version that the journal names.
bool IsCommitInPlace(const std::string& folder, const MSaveJournal::Contents& contents)
{
    const auto own = std::ranges::find(contents.replaced, contents.project, &MSaveJournal::Replaced::name);
    return own != contents.replaced.end() && StampIn(folder, contents.project) == own->written;
}

bool FinishAll(const std::string& folder, const MSaveJournal::Contents& contents)
{
    const bool isLatest = IsCommitInPlace(folder, contents);
    bool done = true;
    for (const MSaveJournal::Replaced& entry : contents.replaced)
        done = FinishOne(folder, entry, isLatest) && done;
    if (contents.removed.empty())
        return done;

    // Another project file of the folder may still need a file that this one dropped, its backup too,
    // unless this very save made that backup of this project file. Once a later save has replaced the
    // project file, that file too may name it again.
    const MPathName project = MPathName::Directory(folder).WithFileName(contents.project);
    std::vector<MPathName> skipped;
    const auto own = std::ranges::find(contents.replaced, contents.project, &MSaveJournal::Replaced::name);
    if (isLatest) {
        skipped.push_back(project);
        if (own->previous && !own->backup.empty() && StampIn(folder, own->backup) == own->previous)
            skipped.push_back(MPathName::Directory(folder).WithFileName(own->backup));
    }
    const std::optional<std::vector<std::string>> named = ReadNamesOfFolder(folder, skipped);
    // Nor while the project of a window that runs uses it, though that window has not saved yet: the
    // removal waits, and the journal with it, until that window is gone.
    const std::optional<std::vector<std::string>> used = MProjectRecord::FindUsedElsewhere(folder);
    if (!named || !used)
        return false;
    for (const MSaveJournal::Removed& removed : contents.removed) {
        if (IsAmongNames(*named, removed.name))
            continue;
        if (std::ranges::find(*used, removed.name) != used->end())
            done = false;
        else
            done = RemoveThrough(folder, removed.name, removed.aside, removed.stamp) && done;
    }
    return done;
}

/// A save that has taken effect stays so: once its journal says so, a later save of the project file, which
/// replaces the commit, does not make it one that is to be undone.
bool HasTakenEffect(const std::string& folder, const MSaveJournal::Contents& contents)
{
    return contents.taken || IsCommitInPlace(folder, contents);
}

namespace {

/// What settling one journal came to.
struct Outcome {
    /// False when a journal of the project file that took effect can be neither finished nor marked so.
    bool isSettled = true;
    /// The journal stays, and reading the project now would show parts of two saves.
    bool isMixed = false;
    Obstacle obstacle = Obstacle::None;
    int error = 0;
    MProjectRecord::Holder writer;
};

/// A journal that cannot be read as it is, or may not be trusted to move files about, names its project
/// in its second line all the same, when it has one.
std::optional<std::string> ProjectNamedIn(std::string_view text)
{
    const std::string start = std::string(kFirstLine) + "\nproject ";
    if (!text.starts_with(start))
        return std::nullopt;
    text.remove_prefix(start.size());
    const size_t end = text.find('\n');
    if (end == std::string_view::npos)
        return std::nullopt;
    std::istringstream words{std::string(text.substr(0, end))};
    return ReadName(words, false);
}

/// The bytes of a journal that this process could not lock: only of a plain file, never through a link,
/// and never waiting on a device.
std::optional<std::string> ReadUntrusted(const std::string& path)
{
    constexpr size_t kLongestJournal = size_t{1} << 24;
    const int descriptor = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    struct stat status = {};
    std::optional<std::string> text;
    if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)
        && static_cast<size_t>(status.st_size) <= kLongestJournal) {
        std::string bytes(static_cast<size_t>(status.st_size), '\0');
        if (pread(descriptor, bytes.data(), bytes.size(), 0) == status.st_size)
            text = std::move(bytes);
    }
    close(descriptor);
    return text;
}

/// Whether an aside of the journal is there. With `ownOnly`, only one of this user's own counts, which no
/// other user of a shared folder can put there under this user's name.
bool HasAsides(const std::string& folder, const std::string& journal, bool ownOnly)
{
    const std::string stem = journal.substr(0, journal.size() - std::string_view(".journal").size()) + "-";
    for (const std::string& name : ListFolder(folder)) {
        struct stat status = {};
        if (name.starts_with(stem) && name.ends_with(".aside")
            && lstat(PathIn(folder, name).c_str(), &status) == 0 && S_ISREG(status.st_mode)
            && (!ownOnly || status.st_uid == getuid()))
            return true;
    }
    return false;
}

/// Whether the journal's writer still holds it.
bool IsWriterRunning(const std::string& path)
{
    return MLockedFile::IsHeldHere(path) || IsLockFree(path) == false;
}

bool IsOwnPlainFile(const std::string& path)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    const bool isOwn = descriptor >= 0 && IsOwnFile(descriptor);
    if (descriptor >= 0)
        close(descriptor);
    return isOwn;
}

/// Where the journal's lock cannot be told and it is this user's own: whether its writer may still run, by
/// the record of the journal's name.
std::optional<ProcessLiveness> JudgeUnlockedWriter(const std::string& folder, const std::string& name,
                                                   MProjectRecord::Holder& writer)
{
    const std::string path = PathIn(folder, name);
    if (IsLockFree(path).has_value() || !IsOwnPlainFile(path))
        return std::nullopt;
    const std::string record = PathIn(folder, MProjectRecord::RecordNameOf(name));
    if (!StampOfPlainFile(record))
        return ProcessLiveness::Unknown;
    return MProjectRecord::JudgeWriter(record, &writer);
}

/// The record of a journal's writer that has gone, once the journal has gone too.
void RemoveWriterRecord(const std::string& folder, const std::string& name)
{
    if (std::optional<MLockedFile> record =
            MLockedFile::TakeUnlocked(PathIn(folder, MProjectRecord::RecordNameOf(name))))
        record->Remove();
}

/// Whether reading the project now could show parts of two saves: the save did not take effect, and a file
/// that the old project file names holds the version of this save.
bool LeavesMix(const std::string& folder, const MSaveJournal::Contents& contents)
{
    if (HasTakenEffect(folder, contents))
        return false;
    return std::ranges::any_of(contents.replaced, [&](const MSaveJournal::Replaced& entry) {
        return entry.previous && entry.name != contents.project
               && StampIn(folder, entry.name) == entry.written;
    });
}

/// What a journal that was not settled means for the project being opened.
Outcome Kept(const std::string& folder, const std::string& journal, const std::optional<std::string>& text,
             const std::string& project, Obstacle obstacle, int error = 0)
{
    const std::optional<MSaveJournal::Contents> contents = text ? Parse(*text) : std::nullopt;
    Outcome outcome{.obstacle = obstacle, .error = error};
    if (project.empty())
        return outcome;
    if (contents)
        outcome.isMixed = contents->project == project && LeavesMix(folder, *contents);
    else if (const std::optional<std::string> named = text ? ProjectNamedIn(*text) : std::nullopt)
        outcome.isMixed = *named == project && HasAsides(folder, journal, false);
    else
        // Which project it names cannot be told: only what this user's own saves left counts.
        outcome.isMixed = HasAsides(folder, journal, true);
    return outcome;
}

/// A journal whose writer may still run, where the folder keeps no locks: besides what Kept() says, it holds
/// up the project that it names whatever its state, as that save may go on at any moment.
Outcome KeptWhileWriterMayRun(const std::string& folder, const std::string& journal, ProcessLiveness liveness,
                              const MProjectRecord::Holder& writer, const std::string& project)
{
    const std::optional<std::string> text = ReadUntrusted(PathIn(folder, journal));
    const Obstacle obstacle = liveness == ProcessLiveness::Unknown && writer.host.empty()
                                  ? Obstacle::WriterUnknown
                                  : Obstacle::WriterMayRun;
    Outcome outcome = Kept(folder, journal, text, project, obstacle);
    const std::optional<std::string> named = text ? ProjectNamedIn(*text) : std::nullopt;
    outcome.isMixed = outcome.isMixed || (!project.empty() && named == project);
    outcome.writer = writer;
    return outcome;
}

/// Settles one journal, strictly by the project file: it is undone only while the project file is the one
/// that the save began with, and finished only while it is the save's commit, or the journal says that the
/// save took effect. In every other state, and when the journal cannot be read whole, is not this user's
/// own or a step cannot be taken, nothing is touched and the journal stays.
Outcome SettleOne(const std::string& folder, const std::string& name, const std::string& project)
{
    const std::string path = PathIn(folder, name);
    std::optional<MLockedFile> journal = MLockedFile::TakeAbandoned(path);
    bool isUnlocked = false;
    if (!journal) {
        // A save that runs holds it: one of this process, within which the folder's lock is taken again.
        if (IsWriterRunning(path))
            return {};
        MProjectRecord::Holder writer;
        const std::optional<ProcessLiveness> liveness = JudgeUnlockedWriter(folder, name, writer);
        if (liveness && liveness != ProcessLiveness::Gone)
            return KeptWhileWriterMayRun(folder, name, *liveness, writer, project);
        if (liveness)
            journal = MLockedFile::TakeUnlocked(path);
        if (!journal)
            return Kept(folder, name, ReadUntrusted(path), project, Obstacle::NotOwn);
        isUnlocked = true;
    }
    // Once the journal has gone, so does the record of its writer, where the folder keeps no locks.
    const auto removeJournal = [&] {
        journal->Remove();
        if (isUnlocked)
            RemoveWriterRecord(folder, name);
    };
    const std::optional<std::string> text = journal->ReadAll();
    const std::optional<MSaveJournal::Contents> contents = text ? Parse(*text) : std::nullopt;
    if (!contents)
        return Kept(folder, name, text, project, Obstacle::Unreadable);
    const std::optional<MFileStamp> now = StampIn(folder, contents->project);
    if (HasTakenEffect(folder, *contents)) {
        if (FinishAll(folder, *contents)) {
            removeJournal();
            return {};
        }
        // The folder is the new save whole: only old versions and dropped files are left to go.
        const bool isMarked =
            contents->taken || (journal->Append(std::string(kTakenLine) + "\n") && journal->Sync());
        return {.isSettled = isMarked || contents->project != project, .error = isMarked ? 0 : errno};
    }
    if (now != contents->before)
        return Kept(folder, name, text, project, Obstacle::UnknownState);
    if (!std::ranges::all_of(contents->replaced,
                             [&](const auto& entry) { return CanUndoOne(folder, entry); }))
        return Kept(folder, name, text, project, Obstacle::AsideChanged);
    if (UndoAll(folder, *contents)) {
        removeJournal();
        return {};
    }
    const int error = errno;
    return Kept(folder, name, text, project, Obstacle::StepFailed, error);
}

void NoteMixed(Verdict& verdict, const std::string& journal, const Outcome& outcome)
{
    verdict.isMixed = true;
    verdict.journal = journal;
    verdict.obstacle = outcome.obstacle;
    verdict.error = outcome.error;
    verdict.writerProcess = outcome.writer.process;
    verdict.writerHost = outcome.writer.host;
}

} // namespace

Verdict Settle(const MFolderLock& exclusive, const std::string& folder, const std::string& project)
{
    Verdict verdict;
    if (!exclusive.IsExclusiveOn(folder))
        return verdict;
    for (const std::string& name : ListFolder(folder)) {
        if (!MSaveJournal::IsJournalName(name))
            continue;
        const Outcome outcome = SettleOne(folder, name, project);
        if (struct stat status = {}; lstat(PathIn(folder, name).c_str(), &status) == 0)
            verdict.kept.push_back(name);
        verdict.isSettled = verdict.isSettled && outcome.isSettled;
        if (outcome.isMixed && !verdict.isMixed)
            NoteMixed(verdict, name, outcome);
    }
    return verdict;
}

Verdict Inspect(const std::string& folder, const std::string& project)
{
    Verdict verdict;
    for (const std::string& name : ListFolder(folder)) {
        const std::string path = PathIn(folder, name);
        if (!MSaveJournal::IsJournalName(name) || IsWriterRunning(path))
            continue;
        MProjectRecord::Holder writer;
        const std::optional<ProcessLiveness> liveness = JudgeUnlockedWriter(folder, name, writer);
        const Outcome outcome = liveness && liveness != ProcessLiveness::Gone
                                    ? KeptWhileWriterMayRun(folder, name, *liveness, writer, project)
                                    : Kept(folder, name, ReadUntrusted(path), project, Obstacle::Unsettled);
        if (outcome.isMixed) {
            NoteMixed(verdict, name, outcome);
            return verdict;
        }
    }
    return verdict;
}

bool SettleAbandoned(const std::string& folder, const std::string& project)
{
    MFolderLock lock;
    // Whoever holds it saves or reads there, and settles when it saves.
    if (lock.TryTake(folder) != MFolderLock::Result::Taken)
        return true;
    const Verdict verdict = Settle(lock, folder, project);
    if (verdict.isMixed) {
        errno = verdict.error != 0 ? verdict.error : EBUSY;
        return false;
    }
    return verdict.isSettled;
}

} // namespace JournalSettlement
