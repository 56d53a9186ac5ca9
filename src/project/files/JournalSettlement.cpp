#include "project/files/JournalSettlement.h"

#include "platform/FileDigest.h"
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

/// A stamp, followed in a journal with digests by the digest or `-`.
std::optional<MSaveJournal::Version> ReadVersion(std::istringstream& words, bool hasDigests)
{
    MSaveJournal::Version version;
    MFileStamp& stamp = version.stamp;
    if (!ReadNumberField(words, stamp.device) || !ReadNumberField(words, stamp.inode)
        || !ReadNumberField(words, stamp.size) || !ReadNumberField(words, stamp.modified))
        return std::nullopt;
    if (!hasDigests)
        return version;
    std::string word;
    if (!(words >> word))
        return std::nullopt;
    if (word != kNone && !(version.digest = MFileDigest::FromText(word)))
        return std::nullopt;
    return version;
}

bool IsAtEnd(std::istringstream& words)
{
    words >> std::ws;
    return words.eof();
}

/// `-`, or a version.
bool ReadBefore(std::istringstream& words, bool hasDigests, std::optional<MSaveJournal::Version>& before)
{
    words >> std::ws;
    if (words.peek() == kNone.front()) {
        words.get();
        return true;
    }
    before = ReadVersion(words, hasDigests);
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

/// Only into a name that nothing has: a file that somebody put there meanwhile is never written over. Every
/// step runs under the folder's lock, held exclusively, so where the file system can neither rename only
/// into a free name nor keep a second link, a look and a plain rename are safe from the program's other
/// windows.
bool RenameToFree(const std::string& from, const std::string& to)
{
    return MoveToFreeName(from, to, NameRivals::OutsideTheProgram);
}

bool Unlink(const std::string& path)
{
    return FileFaults::MayRemove() && unlink(path.c_str()) == 0;
}

/// Removes the file of the name while it is that of the stamp: it is first taken to the journal's own name
/// for it, and looked at there, so that a file put in its place meanwhile stays. True when it is gone.
bool RemoveThrough(const std::string& folder, const std::string& name, const std::string& aside,
                   const MSaveJournal::Version& version)
{
    const std::string path = PathIn(folder, name);
    const std::string asidePath = PathIn(folder, aside);
    // A removal that was cut short took it aside already.
    if (HoldsIn(folder, aside, version))
        return Unlink(asidePath);
    if (!HoldsIn(folder, name, version))
        return true;
    if (!RenameToFree(path, asidePath))
        return false;
    if (HoldsIn(folder, aside, version))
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
    if (HoldsIn(folder, entry.name, *entry.previous))
        return true;
    return HoldsIn(folder, entry.aside, *entry.previous)
           && (!StampIn(folder, entry.name) || HoldsIn(folder, entry.name, entry.written));
}

/// Puts the old version of one file back, or removes the new file that the save created. True when done.
bool UndoOne(const std::string& folder, const MSaveJournal::Replaced& entry)
{
    if (!entry.previous)
        return RemoveThrough(folder, entry.name, entry.aside, entry.written);
    const std::string path = PathIn(folder, entry.name);
    const std::string asidePath = PathIn(folder, entry.aside);
    const std::optional<MFileStamp> now = StampOfPlainFile(path);
    if (!HoldsIn(folder, entry.aside, *entry.previous))
        // Done when the old version never left its name.
        return HoldsIn(folder, entry.name, *entry.previous);
    // Both names of the old version, also in a copy that kept the link between them (cp -a, tar), where
    // renaming one over the other would change nothing.
    if (now == entry.previous->stamp || (now && IsSameFile(path, asidePath)))
        return Unlink(asidePath);
    // Over the new version of this save, also where it holds the same bytes as the old one: the old file
    // itself goes back, as a window's record may name it. Or into the name while nothing has it.
    if (!now)
        return RenameToFree(asidePath, path);
    if (HoldsIn(folder, entry.name, entry.written))
        return Rename(asidePath, path);
    // A file that somebody else put there stays, and so does the old version, under its second name, unless
    // it holds the old version's bytes.
    return HoldsIn(folder, entry.name, *entry.previous) && Unlink(asidePath);
}

/// The old version of one file becomes its backup, or goes. True when done. Once a later save has replaced
/// the project file, a backup that it made is newer than this old version, which then goes.
bool FinishOne(const std::string& folder, const MSaveJournal::Replaced& entry, bool isLatest)
{
    const std::string asidePath = PathIn(folder, entry.aside);
    if (!entry.previous || !HoldsIn(folder, entry.aside, *entry.previous))
        return true;
    if (entry.backup.empty())
        return Unlink(asidePath);
    const std::string backupPath = PathIn(folder, entry.backup);
    if (isLatest)
        return Rename(asidePath, backupPath);
    return RenameToFree(asidePath, backupPath) || (IsFile(backupPath) && Unlink(asidePath));
}

} // namespace

MLineBounds JournalBounds(const std::string& folder)
{
    // What a name of the folder can be, written as in a record: each byte may take three.
    constexpr long kUsualNameMax = 255;
    constexpr long kLongestNameMax = 4096;
    constexpr size_t kEncodedByte = 3;
    const long nameMax = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    const size_t longestName =
        kEncodedByte * static_cast<size_t>(nameMax > 0 ? std::min(nameMax, kLongestNameMax) : kUsualNameMax);
    // A 64-bit number with its sign, and a blank before it.
    constexpr size_t kNumberField = 20 + 1;
    constexpr size_t kStampFields = 4 * kNumberField;
    // 64 hexadecimal digits, a word for their kind, and blanks.
    constexpr size_t kDigestField = 64 + 16 + 2;
    constexpr size_t kDigestsOfALine = 4;
    // The word of the line, and what a later kind of line may add.
    constexpr size_t kSpare = 64;
    constexpr size_t kNamesOfALine = 3;
    constexpr size_t kStampsOfALine = 2;
    // A save names each file that it places or removes in one line, and nobody saves so many files at once.
    constexpr size_t kMostLines = size_t{1} << 17;
    constexpr size_t kMostBytes = size_t{1} << 25;
    return {.longestLine = kSpare + kNamesOfALine * (longestName + 1) + kStampsOfALine * kStampFields
                           + kDigestsOfALine * kDigestField,
            .mostLines = kMostLines,
            .mostBytes = kMostBytes};
}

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
    if (lines.size() < 3 || (lines.front() != kFirstLine && lines.front() != kStampsOnlyFirstLine))
        return std::nullopt;
    MSaveJournal::Contents contents;
    contents.hasDigests = lines.front() == kFirstLine;
    const bool hasDigests = contents.hasDigests;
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
            if (!ReadBefore(words, hasDigests, contents.before))
                return std::nullopt;
        } else if (word == "replace") {
            std::optional<std::string> name = ReadName(words, false);
            std::optional<std::string> aside = ReadName(words, false);
            std::optional<std::string> backup = ReadName(words, true);
            std::optional<MSaveJournal::Version> written = ReadVersion(words, hasDigests);
            if (!name || !aside || !backup || !written)
                return std::nullopt;
            std::optional<MSaveJournal::Version> previous;
            if (!IsAtEnd(words) && !(previous = ReadVersion(words, hasDigests)))
                return std::nullopt;
            contents.replaced.push_back({*name, previous, *written, std::move(*aside), std::move(*backup)});
        } else if (word == kTakenLine) {
            contents.taken = true;
        } else if (word == "remove") {
            std::optional<std::string> name = ReadName(words, false);
            std::optional<std::string> aside = ReadName(words, false);
            std::optional<MSaveJournal::Version> version = ReadVersion(words, hasDigests);
            if (!name || !aside || !version)
                return std::nullopt;
            contents.removed.push_back({*name, *version, *aside});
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

bool HoldsIn(const std::string& folder, const std::string& name, const MSaveJournal::Version& version)
{
    const std::string path = PathIn(folder, name);
    const std::optional<MFileStamp> stamp = StampOfPlainFile(path);
    if (!stamp)
        return false;
    // The very file needs no reading.
    if (*stamp == version.stamp)
        return true;
    if (!version.digest || stamp->size != version.stamp.size)
        return false;
    const std::optional<MFileVersionSeen> seen = DigestOfPlainFile(path);
    return seen && seen->digest == *version.digest;
}

bool UndoAll(const std::string& folder, const MSaveJournal::Contents& contents)
{
    bool done = true;
    for (auto entry = contents.replaced.rbegin(); entry != contents.replaced.rend(); ++entry)
        done = UndoOne(folder, *entry) && done;
    return done;
}

ProjectState StateOfProject(const std::string& folder, const MSaveJournal::Contents& contents)
{
    const auto own = std::ranges::find(contents.replaced, contents.project, &MSaveJournal::Replaced::name);
    const bool hasCommit = own != contents.replaced.end();
    const std::optional<MFileStamp> now = StampIn(folder, contents.project);
    // The very file that the journal noted needs no reading.
    if (hasCommit && now == own->written.stamp)
        return ProjectState::Committed;
    if (contents.before ? now == contents.before->stamp : !now)
        return ProjectState::Before;
    // Where the file system keeps no second links, the old project file steps aside for a moment before the
    // new one takes its name: a save stopped then left no project file, and the old one under its aside.
    if (!now)
        return hasCommit && contents.before && HoldsIn(folder, own->aside, *contents.before)
                   ? ProjectState::Before
                   : ProjectState::Neither;
    const bool isCommit = hasCommit && HoldsIn(folder, contents.project, own->written);
    const bool isBefore = contents.before && HoldsIn(folder, contents.project, *contents.before);
    if (isCommit && isBefore) {
        // A save that wrote the project file as it was (only the masks changed, say), in a copy of the
        // folder: the project file cannot tell, and the other files are looked at. Once the save has taken
        // effect, every one of them holds its new version, and the old project file has a name of its own:
        // its aside (not one file with the project file, as it is until the new one takes the name) or its
        // backup.
        const bool isAllNew =
            std::ranges::all_of(contents.replaced, [&](const MSaveJournal::Replaced& entry) {
                return entry.name == contents.project || HoldsIn(folder, entry.name, entry.written);
            });
        const bool isOldKept =
            !own->previous
            || (HoldsIn(folder, own->aside, *own->previous)
                && !IsSameFile(PathIn(folder, contents.project), PathIn(folder, own->aside)))
            || (!own->backup.empty() && HoldsIn(folder, own->backup, *own->previous));
        return isAllNew && isOldKept ? ProjectState::Committed : ProjectState::Before;
    }
    return isCommit ? ProjectState::Committed : isBefore ? ProjectState::Before : ProjectState::Neither;
}

/// The save took effect when the project file is the new version that the journal names.
bool IsCommitInPlace(const std::string& folder, const MSaveJournal::Contents& contents)
{
    return StateOfProject(folder, contents) == ProjectState::Committed;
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
        if (own->previous && !own->backup.empty() && HoldsIn(folder, own->backup, *own->previous))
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
            done = RemoveThrough(folder, removed.name, removed.aside, removed.version) && done;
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
    std::string file;
    std::vector<MJournalAsides::Kept> keptVersions;
    bool keepsUnknownFiles = false;
    bool isBeforeTheSave = false;
    std::optional<uid_t> owner;
    std::string project;
    MProjectRecord::Holder writer;
};

/// A journal that cannot be read as it is, or may not be trusted to move files about, names its project
/// in its second line all the same, when it has one.
std::optional<std::string> ProjectNamedIn(std::string_view text)
{
    const std::string start = std::string(kFirstLine) + "\nproject ";
    const std::string earlier = std::string(kStampsOnlyFirstLine) + "\nproject ";
    if (!text.starts_with(start) && !text.starts_with(earlier))
        return std::nullopt;
    text.remove_prefix(start.size());
    const size_t end = text.find('\n');
    if (end == std::string_view::npos)
        return std::nullopt;
    std::istringstream words{std::string(text.substr(0, end))};
    return ReadName(words, false);
}

/// The bytes of a journal that this process could not lock, within its bounds: only of a plain file, never
/// through a link, and never waiting on a device. Nothing, with errno set, when it cannot be read.
std::optional<MBoundedText> ReadUntrusted(const std::string& path, const MLineBounds& bounds)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    struct stat status = {};
    std::optional<MBoundedText> text;
    if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode))
        text = ReadWithinBounds(descriptor, bounds);
    else if (status.st_mode != 0)
        errno = EINVAL;
    const int error = errno;
    close(descriptor);
    errno = error;
    return text;
}

/// Why a journal that was not locked cannot be trusted: one that this user may not read at all says nothing
/// of what it names.
Obstacle UntrustedObstacle(const std::optional<MBoundedText>& text, int error)
{
    return !text && (error == EACCES || error == EPERM) ? Obstacle::NotReadable : Obstacle::NotOwn;
}

/// Whether an old version that the journal kept is there, whoever's it is: a save of another user of a
/// shared folder keeps the old versions of this user's files as well.
bool HasAsides(const std::string& folder, const std::string& journal)
{
    const std::string stem = journal.substr(0, journal.size() - std::string_view(".journal").size()) + "-";
    for (const std::string& name : ListFolder(folder)) {
        struct stat status = {};
        if (name.starts_with(stem) && name.ends_with(".aside")
            && lstat(PathIn(folder, name).c_str(), &status) == 0 && S_ISREG(status.st_mode))
            return true;
    }
    return false;
}

/// The side files that a project file of the folder names; nothing when that cannot be told, and it may
/// name any.
std::optional<std::vector<std::string>> SideFilesOf(const std::string& folder, const std::string& project)
{
    return ReadSideFileNames(MPathName::Directory(folder).WithFileName(project));
}

/// Whether `project` names none of these side files: nothing that a save replaced can show in it.
bool NamesNoneOf(const std::optional<std::vector<std::string>>& named, const std::vector<std::string>& names)
{
    return named && std::ranges::none_of(names, [&](const std::string& name) {
               return IsAmongNames(*named, name);
           });
}

/// Whether the journal's writer still holds it.
bool IsWriterRunning(const std::string& path)
{
    return MLockedFile::IsHeldHere(path) || IsLockFree(path) == false;
}

bool IsOwnPlainFile(const std::string& path)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    const bool isOwn = descriptor >= 0 && IsOwnFile(descriptor, path);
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

/// Whether reading `project` now could show parts of two saves: the save did not take effect, and a side
/// file that `project` names holds the version of this save, or may hold it: one that is not its old
/// version, where the new version is known by its stamp alone (a journal of an earlier build, in a copy of
/// the folder no file is as it noted). For the journal's own project file that is a file that the save
/// replaced; another project file of the folder, such as a copy, may name the same files. So could a file,
/// the project file too, that holds neither of its versions while its old one lies under its second name:
/// what reading it would show is neither save's, and the last completed save's version lies only there.
bool LeavesMix(const std::string& folder, const MSaveJournal::Contents& contents,
               const MJournalAsides& asides, const std::string& project)
{
    if (HasTakenEffect(folder, contents))
        return false;
    std::vector<std::string> placed;
    for (const MSaveJournal::Replaced& entry : contents.replaced) {
        const bool mayHoldNew =
            HoldsIn(folder, entry.name, entry.written)
            || (!entry.written.digest && entry.previous && !HoldsIn(folder, entry.name, *entry.previous));
        if ((entry.name != contents.project && mayHoldNew && (entry.previous || project != contents.project))
            || asides.HoldsNeither(entry))
            placed.push_back(entry.name);
    }
    if (placed.empty())
        return false;
    return project == contents.project || !NamesNoneOf(SideFilesOf(folder, project), placed);
}

/// Whether the old versions that a journal which does not read kept may be files of `project`: it names
/// that project file, or a project file that names side files of it too, or no project file that can be
/// read, which may name anything.
bool MayHoldFilesOf(const std::string& folder, const std::optional<std::string>& named,
                    const std::string& project)
{
    if (named == project)
        return true;
    const std::optional<std::vector<std::string>> own = SideFilesOf(folder, project);
    if (own && own->empty())
        return false;
    const std::optional<std::vector<std::string>> others = named ? SideFilesOf(folder, *named) : std::nullopt;
    // A project file that is not there may be the one that a save into the folder was to make.
    if (!own || !others || others->empty())
        return true;
    return !NamesNoneOf(own, *others);
}

/// Whether the save surely did not take effect: the project file is the one that it began with, and not also
/// the one that it wrote, as a save that wrote it as it was would be in a copy of the folder.
bool IsSurelyBefore(const std::string& folder, const MSaveJournal::Contents& contents)
{
    if (contents.taken || StateOfProject(folder, contents) != ProjectState::Before)
        return false;
    const auto own = std::ranges::find(contents.replaced, contents.project, &MSaveJournal::Replaced::name);
    return own == contents.replaced.end() || !HoldsIn(folder, contents.project, own->written);
}

/// What a journal that was not settled means for the project being opened, and what it keeps there.
Outcome Kept(const std::string& folder, const std::string& journal, const std::optional<MBoundedText>& text,
             const std::string& project, Obstacle obstacle, int error = 0, std::string file = {})
{
    const std::optional<MSaveJournal::Contents> contents =
        text && text->isWithinBounds ? Parse(text->text) : std::nullopt;
    Outcome outcome{.obstacle = obstacle, .error = error, .file = std::move(file)};
    if (project.empty())
        return outcome;
    if (struct stat status = {};
        lstat(PathIn(folder, journal).c_str(), &status) == 0 && status.st_uid != geteuid())
        outcome.owner = status.st_uid;
    if (contents) {
        const MJournalAsides asides(folder, *contents);
        outcome.project = contents->project;
        outcome.isMixed = LeavesMix(folder, *contents, asides, project);
        outcome.keptVersions = asides.GetKept();
        outcome.keepsUnknownFiles = asides.KeepsUnknownFiles();
        outcome.isBeforeTheSave = IsSurelyBefore(folder, *contents);
        // A save of the project file must not begin over a journal of it that took effect and stays without
        // saying so: its commit would make the journal look undone, and the project be refused after it.
        outcome.isSettled =
            contents->project != project || contents->taken || !HasTakenEffect(folder, *contents);
        return outcome;
    }
    const std::optional<std::string> named = text ? ProjectNamedIn(text->text) : std::nullopt;
    outcome.project = named.value_or(std::string());
    outcome.keepsUnknownFiles = HasAsides(folder, journal);
    outcome.isMixed = outcome.keepsUnknownFiles && MayHoldFilesOf(folder, named, project);
    return outcome;
}

/// Removes the temporary files that the journal's save left, known by the bytes that it noted for its new
/// versions: in a copy of the folder their names no longer carry their identity.
void RemoveTemporariesOf(const std::string& folder, const MSaveJournal::Contents& contents)
{
    if (!contents.hasDigests)
        return;
    RemoveAbandonedSavesHolding(folder, [&](int descriptor) {
        const std::optional<MFileStamp> stamp = StampOfOpenFile(descriptor);
        const std::optional<MFileDigest> digest = stamp ? DigestOfDescriptor(descriptor) : std::nullopt;
        return digest && std::ranges::any_of(contents.replaced, [&](const MSaveJournal::Replaced& entry) {
                   return entry.written.digest == digest && entry.written.stamp.size == stamp->size;
               });
    });
}

/// A journal whose writer may still run, where the folder keeps no locks: besides what Kept() says, it holds
/// up the project that it names whatever its state, as that save may go on at any moment.
Outcome KeptWhileWriterMayRun(const std::string& folder, const std::string& journal, ProcessLiveness liveness,
                              const MProjectRecord::Holder& writer, const std::string& project,
                              const MLineBounds& bounds)
{
    const std::optional<MBoundedText> text = ReadUntrusted(PathIn(folder, journal), bounds);
    const Obstacle obstacle = liveness == ProcessLiveness::Unknown && writer.host.empty()
                                  ? Obstacle::WriterUnknown
                                  : Obstacle::WriterMayRun;
    Outcome outcome = Kept(folder, journal, text, project, obstacle);
    const std::optional<std::string> named = text ? ProjectNamedIn(text->text) : std::nullopt;
    outcome.isMixed = outcome.isMixed || (!project.empty() && named == project);
    outcome.writer = writer;
    return outcome;
}

/// Whether a journal holds no more than a beginning of its first three lines, which are written before any
/// file is touched: where the file system makes no file without a name, a save stopped before they were
/// all written leaves such a journal, and nothing else.
bool IsBeginningOnly(std::string_view text)
{
    constexpr size_t kFirstLines = 3;
    if (static_cast<size_t>(std::ranges::count(text, '\n')) >= kFirstLines)
        return false;
    const std::string start = std::string(kFirstLine) + "\n";
    return text.size() < start.size() ? start.starts_with(text) : text.starts_with(start);
}

/// Whether the file of the name is there and another user's.
bool IsOthersIn(const std::string& folder, const std::string& name)
{
    struct stat status = {};
    return lstat(PathIn(folder, name).c_str(), &status) == 0 && status.st_uid != geteuid();
}

/// Whether every step that settling the journal may take can be taken: this user may change the folder, and
/// where only the owner of a file may rename or remove it there (a folder with the sticky bit, of another
/// user), every file that a step moves is this user's own: its asides, and the names that hold the save's
/// new versions. Told before the first step, so that a journal whose steps cannot all be taken is left as
/// the save left it. False, with errno set, otherwise.
bool CanTakeSteps(const std::string& folder, const MSaveJournal::Contents& contents)
{
    const std::string where = folder.empty() ? std::string(".") : folder;
    struct stat status = {};
    if (faccessat(AT_FDCWD, where.c_str(), W_OK | X_OK, AT_EACCESS) != 0 || stat(where.c_str(), &status) != 0)
        return false;
    if ((status.st_mode & S_ISVTX) == 0 || status.st_uid == geteuid() || geteuid() == 0)
        return true;
    const auto isOthers = [&](const std::string& name, const MSaveJournal::Version* version) {
        return IsOthersIn(folder, name) && (!version || HoldsIn(folder, name, *version));
    };
    const bool movesOthers =
        std::ranges::any_of(contents.replaced,
                            [&](const MSaveJournal::Replaced& entry) {
                                return isOthers(entry.aside, nullptr) || isOthers(entry.name, &entry.written);
                            })
        || std::ranges::any_of(contents.removed, [&](const MSaveJournal::Removed& entry) {
               return isOthers(entry.aside, nullptr) || isOthers(entry.name, &entry.version);
           });
    if (movesOthers)
        errno = EPERM;
    return !movesOthers;
}

/// Settles one journal, strictly by the project file: it is undone only while the project file is the one
/// that the save began with, and finished only while it is the save's commit, or the journal says that the
/// save took effect. In every other state, and when the journal cannot be read whole, is not this user's
/// own or a step cannot be taken, nothing is touched and the journal stays.
Outcome SettleOne(const std::string& folder, const std::string& name, const std::string& project,
                  const MLineBounds& bounds)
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
            return KeptWhileWriterMayRun(folder, name, *liveness, writer, project, bounds);
        if (liveness)
            journal = MLockedFile::TakeUnlocked(path);
        if (!journal) {
            const std::optional<MBoundedText> text = ReadUntrusted(path, bounds);
            return Kept(folder, name, text, project, UntrustedObstacle(text, errno));
        }
        isUnlocked = true;
    }
    // Once the journal has gone, so does the record of its writer, where the folder keeps no locks.
    const auto removeJournal = [&] {
        journal->Remove();
        if (isUnlocked)
            RemoveWriterRecord(folder, name);
    };
    const std::optional<MBoundedText> text = journal->ReadWithin(bounds);
    const std::optional<MSaveJournal::Contents> contents =
        text && text->isWithinBounds ? Parse(text->text) : std::nullopt;
    if (!contents && text && IsBeginningOnly(text->text) && !HasAsides(folder, name)) {
        removeJournal();
        return {};
    }
    if (!contents)
        return Kept(folder, name, text, project, Obstacle::Unreadable);
    // The journal goes, or says that the save took effect, only once the disc keeps what its steps did.
    const auto syncFailed = [&] {
        return Outcome{
            .isSettled = contents->project != project, .obstacle = Obstacle::StepFailed, .error = errno};
    };
    if (HasTakenEffect(folder, *contents)) {
        const bool isFinished = CanTakeSteps(folder, *contents) && FinishAll(folder, *contents);
        if (!SyncFolderNames(folder))
            return syncFailed();
        if (isFinished) {
            RemoveTemporariesOf(folder, *contents);
            removeJournal();
            return {};
        }
        // The folder is the new save whole: only old versions and dropped files are left to go.
        const bool isMarked =
            contents->taken || (journal->Append(std::string(kTakenLine) + "\n") && journal->Sync());
        return {.isSettled = isMarked || contents->project != project, .error = isMarked ? 0 : errno};
    }
    const bool isBefore = StateOfProject(folder, *contents) == ProjectState::Before;
    const auto unfit = isBefore ? std::ranges::find_if(
                           contents->replaced, [&](const auto& entry) { return !CanUndoOne(folder, entry); })
                                : contents->replaced.end();
    if (!isBefore || unfit != contents->replaced.end()) {
        // It can be neither undone nor finished. With nothing under its second names it can put nothing back
        // and has no removal of its own to finish: it can mend nothing, and goes. Every file stays as it is,
        // a file that it created or would remove too, as nothing proves that no project file needs it now.
        if (MJournalAsides::IsNothingUnder(folder, name, *contents)) {
            RemoveTemporariesOf(folder, *contents);
            removeJournal();
            return {};
        }
        if (!isBefore)
            return Kept(folder, name, text, project, Obstacle::UnknownState);
        const bool isOldKept = unfit->previous && HoldsIn(folder, unfit->aside, *unfit->previous);
        return Kept(folder, name, text, project, isOldKept ? Obstacle::FileChanged : Obstacle::AsideChanged,
                    0, unfit->name);
    }
    if (!CanTakeSteps(folder, *contents)) {
        const int error = errno;
        return Kept(folder, name, text, project, Obstacle::StepFailed, error);
    }
    if (UndoAll(folder, *contents)) {
        if (!SyncFolderNames(folder))
            return syncFailed();
        RemoveTemporariesOf(folder, *contents);
        removeJournal();
        return {};
    }
    const int error = errno;
    return Kept(folder, name, text, project, Obstacle::StepFailed, error);
}

/// The verdict names the journal that keeps the project from being read or saved, and why.
void Name(Verdict& verdict, const std::string& journal, const Outcome& outcome)
{
    verdict.journal = journal;
    verdict.obstacle = outcome.obstacle;
    verdict.error = outcome.error;
    verdict.file = outcome.file;
    verdict.keptVersions = outcome.keptVersions;
    verdict.keepsUnknownFiles = outcome.keepsUnknownFiles;
    verdict.isBeforeTheSave = outcome.isBeforeTheSave;
    verdict.owner = outcome.owner;
    verdict.project = outcome.project;
    verdict.writerProcess = outcome.writer.process;
    verdict.writerHost = outcome.writer.host;
}

/// The verdict names the journal that holds the project up.
void HoldUp(Verdict& verdict, const std::string& journal, const Outcome& outcome)
{
    verdict.isMixed = true;
    Name(verdict, journal, outcome);
}

} // namespace

Verdict Settle(const MFolderLock& exclusive, const std::string& folder, const std::string& project)
{
    Verdict verdict;
    if (!exclusive.IsExclusiveOn(folder))
        return verdict;
    const MLineBounds bounds = JournalBounds(folder);
    for (const std::string& name : ListFolder(folder)) {
        if (!MSaveJournal::IsJournalName(name))
            continue;
        const Outcome outcome = SettleOne(folder, name, project, bounds);
        if (struct stat status = {}; lstat(PathIn(folder, name).c_str(), &status) == 0)
            verdict.kept.push_back(name);
        if (!outcome.isSettled && verdict.isSettled && !verdict.isMixed)
            Name(verdict, name, outcome);
        verdict.isSettled = verdict.isSettled && outcome.isSettled;
        if (outcome.isMixed && !verdict.isMixed)
            HoldUp(verdict, name, outcome);
    }
    return verdict;
}

Verdict Inspect(const std::string& folder, const std::string& project)
{
    Verdict verdict;
    const MLineBounds bounds = JournalBounds(folder);
    for (const std::string& name : ListFolder(folder)) {
        const std::string path = PathIn(folder, name);
        if (!MSaveJournal::IsJournalName(name) || IsWriterRunning(path))
            continue;
        MProjectRecord::Holder writer;
        const std::optional<ProcessLiveness> liveness = JudgeUnlockedWriter(folder, name, writer);
        Outcome outcome;
        if (liveness && liveness != ProcessLiveness::Gone) {
            outcome = KeptWhileWriterMayRun(folder, name, *liveness, writer, project, bounds);
        } else {
            const std::optional<MBoundedText> text = ReadUntrusted(path, bounds);
            Obstacle obstacle = UntrustedObstacle(text, errno);
            if (obstacle == Obstacle::NotOwn)
                obstacle = Obstacle::Unsettled;
            outcome = Kept(folder, name, text, project, obstacle);
        }
        if (outcome.isMixed) {
            HoldUp(verdict, name, outcome);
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

bool HasJournals(const std::string& folder)
{
    return std::ranges::any_of(ListFolder(folder), MSaveJournal::IsJournalName);
}

} // namespace JournalSettlement
