#include "project/files/MSaveJournal.h"

#include "platform/FileFailures.h"
#include "platform/FileSystem.h"
#include "platform/MFileFaults.h"
#include "project/files/MProjectFile.h"
#include "project/files/MProjectRecord.h"
#include "project/files/RecordFields.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view kPrefix = ".velonmark-";
constexpr std::string_view kSuffix = ".journal";
constexpr std::string_view kAsideSuffix = ".aside";
constexpr std::string_view kFirstLine = "Velonmark Dental journal 1";
/// The line that says the save has taken effect, added when it cannot be finished at once.
constexpr std::string_view kTakenLine = "taken";
/// A field that names nothing.
constexpr std::string_view kNone = "-";

/// As in a record, with `-` for no name.
std::string Encode(std::string_view text)
{
    if (text.empty())
        return std::string(kNone);
    return text == kNone ? "%2D" : EncodeField(text);
}

std::optional<std::string> Decode(std::string_view text)
{
    return text == kNone ? std::string() : DecodeField(text);
}

std::string StampWords(const MFileStamp& stamp)
{
    return std::to_string(stamp.device) + " " + std::to_string(stamp.inode) + " " + std::to_string(stamp.size)
           + " " + std::to_string(stamp.modified);
}

std::optional<MFileStamp> ReadStamp(std::istringstream& words)
{
    MFileStamp stamp;
    if (!ReadNumberField(words, stamp.device) || !ReadNumberField(words, stamp.inode)
        || !ReadNumberField(words, stamp.size) || !ReadNumberField(words, stamp.modified))
        return std::nullopt;
    return stamp;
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

/// Only whole lines count: each is brought to the disk before the step that it names, so a line cut short
/// names a step that was never taken. A whole line that does not read makes the journal prove nothing.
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
        if (word == "project") {
            std::optional<std::string> name = ReadName(words, false);
            if (!name)
                return std::nullopt;
            contents.project = *name;
        } else if (word == "before") {
            contents.before = ReadStamp(words);
        } else if (word == "replace") {
            MSaveJournal::Replaced entry;
            std::optional<std::string> name = ReadName(words, false);
            std::optional<std::string> aside = ReadName(words, false);
            std::optional<std::string> backup = ReadName(words, true);
            std::optional<MFileStamp> written = ReadStamp(words);
            if (!name || !aside || !backup || !written)
                return std::nullopt;
            contents.replaced.push_back(
                {*name, ReadStamp(words), *written, std::move(*aside), std::move(*backup)});
        } else if (word == kTakenLine) {
            contents.taken = true;
        } else if (word == "remove") {
            std::optional<std::string> name = ReadName(words, false);
            std::optional<std::string> aside = ReadName(words, false);
            std::optional<MFileStamp> stamp = ReadStamp(words);
            if (!name || !aside || !stamp)
                return std::nullopt;
            contents.removed.push_back({*name, *stamp, *aside});
        }
    }
    if (contents.project.empty())
        return std::nullopt;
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

/// Puts the old version of one file back, or removes the new file that the save created. True when done.
bool UndoOne(const std::string& folder, const MSaveJournal::Replaced& entry)
{
    if (!entry.previous)
        return RemoveThrough(folder, entry.name, entry.aside, entry.written);
    const std::string path = PathIn(folder, entry.name);
    const std::string asidePath = PathIn(folder, entry.aside);
    if (StampOfPlainFile(asidePath) != entry.previous)
        // The old version never left its name.
        return true;
    const std::optional<MFileStamp> now = StampOfPlainFile(path);
    if (now == entry.previous)
        return Unlink(asidePath);
    // A file that somebody else put there stays, and so does the old version, under its second name.
    if (now && now != entry.written)
        return false;
    // Over the new version of this save, or into the name while nothing has it.
    return now ? Rename(asidePath, path) : RenameToFree(asidePath, path);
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

bool IsSameFolder(const std::string& first, const std::string& second)
{
    struct stat one = {};
    struct stat other = {};
    return stat(first.empty() ? "." : first.c_str(), &one) == 0
           && stat(second.empty() ? "." : second.c_str(), &other) == 0 && one.st_dev == other.st_dev
           && one.st_ino == other.st_ino;
}

std::pair<std::string, std::string> SplitPath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::pair{std::string(), path}
                                      : std::pair{path.substr(0, slash + 1), path.substr(slash + 1)};
}

} // namespace

bool MSaveJournal::IsJournalName(const std::string& name)
{
    return name.starts_with(kPrefix) && name.ends_with(kSuffix)
           && name.size() > kPrefix.size() + kSuffix.size();
}

bool MSaveJournal::Begin(const MPathName& project)
{
    m_folder = project.GetDirectory();
    m_contents = {.project = project.GetFileName(), .before = StampOfPlainFile(project.GetFullPath())};
    m_asides = 0;
    const std::string text = std::string(kFirstLine) + "\nproject " + Encode(m_contents.project) + "\nbefore "
                             + (m_contents.before ? StampWords(*m_contents.before) : std::string(kNone))
                             + "\n";
    std::optional<MLockedFile> file = MLockedFile::Create(m_folder, kPrefix, kSuffix, text);
    if (!file)
        return false;
    m_file = std::move(*file);
    const std::string& path = m_file.GetPath();
    // Private: it names what the save moves about.
    chmod(path.c_str(), S_IRUSR | S_IWUSR);
    m_asideStem = SplitPath(path.substr(0, path.size() - kSuffix.size())).second;
    if (m_file.Sync())
        return true;
    const int error = errno;
    m_file.Remove();
    errno = error;
    return false;
}

std::string MSaveJournal::NextAsideName()
{
    return m_asideStem + "-" + std::to_string(++m_asides) + std::string(kAsideSuffix);
}

bool MSaveJournal::Add(const std::string& line)
{
    if (m_file.Append(line + "\n") && m_file.Sync())
        return true;
    FileFailures::NoteSave(m_file.GetPath(), errno);
    return false;
}

bool MSaveJournal::WillRemove(const std::string& name)
{
    const std::optional<MFileStamp> stamp = StampIn(m_folder, name);
    if (!m_file.IsHeld() || !IsPlainFileName(name) || !stamp)
        return true;
    Removed removed{name, *stamp, NextAsideName()};
    if (!Add("remove " + Encode(removed.name) + " " + Encode(removed.aside) + " "
             + StampWords(removed.stamp)))
        return false;
    m_contents.removed.push_back(std::move(removed));
    return true;
}

bool MSaveJournal::WillReplace(const Replacement& replacement, std::string& aside)
{
    aside.clear();
    const auto [folder, name] = SplitPath(replacement.target);
    // A file elsewhere, that a symbolic link of the folder leads to, is replaced as without a journal.
    if (!m_file.IsHeld() || !IsSameFolder(folder, m_folder) || !IsPlainFileName(name))
        return true;
    if (m_onlyCreates && replacement.previous) {
        errno = EEXIST;
        return false;
    }
    const auto [backupFolder, backupName] = SplitPath(replacement.backup);
    Replaced entry{.name = name,
                   .previous = replacement.previous,
                   .written = replacement.written,
                   .aside = NextAsideName(),
                   .backup = backupFolder == folder ? backupName : std::string()};
    std::string line = "replace " + Encode(entry.name) + " " + Encode(entry.aside) + " "
                       + Encode(entry.backup) + " " + StampWords(entry.written);
    if (entry.previous)
        line += " " + StampWords(*entry.previous);
    if (!Add(line))
        return false;
    aside = folder + entry.aside;
    m_contents.replaced.push_back(std::move(entry));
    return true;
}

void MSaveJournal::Finish()
{
    if (!m_file.IsHeld())
        return;
    const bool done = FinishAll(m_folder, m_contents);
    // Left to the next window, the journal must say that the save took effect before any later save
    // replaces the project file; when it cannot, the next save of the project settles it first.
    if (!done)
        static_cast<void>(Add(std::string(kTakenLine)));
    End(done);
}

void MSaveJournal::Undo()
{
    if (m_file.IsHeld())
        End(UndoAll(m_folder, m_contents));
}

void MSaveJournal::End(bool done)
{
    if (done)
        m_file.Remove();
    else
        m_file.Release();
    m_contents = {};
}

bool MSaveJournal::SettleAbandoned(const std::string& folder, const std::string& project)
{
    bool isSettled = true;
    int error = 0;
    for (const std::string& name : ListFolder(folder)) {
        if (!IsJournalName(name))
            continue;
        // Only a journal that this user wrote, and that nobody else may change, may move files about: the
        // lock is taken of no other (IsOwnFile).
        std::optional<MLockedFile> journal = MLockedFile::TakeAbandoned(PathIn(folder, name));
        if (!journal)
            continue;
        const std::optional<std::string> text = journal->ReadAll();
        // A file that only looks like a journal proves nothing, and stays.
        const std::optional<Contents> contents = text ? Parse(*text) : std::nullopt;
        if (!contents)
            continue;
        if (!HasTakenEffect(folder, *contents)) {
            if (UndoAll(folder, *contents))
                journal->Remove();
            continue;
        }
        if (FinishAll(folder, *contents)) {
            journal->Remove();
            continue;
        }
        const bool isMarked =
            contents->taken || (journal->Append(std::string(kTakenLine) + "\n") && journal->Sync());
        if (!isMarked && contents->project == project) {
            isSettled = false;
            error = errno;
        }
    }
    errno = error;
    return isSettled;
}
