#include "project/files/MSaveJournal.h"

#include "platform/FileCalls.h"
#include "platform/FileDigest.h"
#include "platform/FileFailures.h"
#include "platform/FileSystem.h"
#include "project/files/JournalSettlement.h"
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
using JournalSettlement::kFirstLine;
using JournalSettlement::kNone;
using JournalSettlement::kTakenLine;
using JournalSettlement::PathIn;

/// As in a record, with `-` for no name.
std::string Encode(std::string_view text)
{
    if (text.empty())
        return std::string(kNone);
    return text == kNone ? "%2D" : EncodeField(text);
}

/// The stamp's four numbers and the digest, `-` where it could not be taken.
std::string VersionWords(const MSaveJournal::Version& version)
{
    const MFileStamp& stamp = version.stamp;
    return std::to_string(stamp.device) + " " + std::to_string(stamp.inode) + " " + std::to_string(stamp.size)
           + " " + std::to_string(stamp.modified) + " "
           + (version.digest ? version.digest->ToText() : std::string(kNone));
}

std::optional<MSaveJournal::Version> VersionOf(const std::string& path)
{
    const std::optional<MFileStamp> stamp = StampOfPlainFile(path);
    if (!stamp)
        return std::nullopt;
    const std::optional<MFileVersionSeen> seen = DigestOfPlainFile(path);
    return MSaveJournal::Version{*stamp,
                                 seen && seen->stamp == *stamp ? std::optional(seen->digest) : std::nullopt};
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

bool MSaveJournal::Begin(const MPathName& project, bool isFolderUnlocked)
{
    m_folder = project.GetDirectory();
    m_contents = {
        .project = project.GetFileName(), .before = VersionOf(project.GetFullPath()), .hasDigests = true};
    m_asides = 0;
    const std::string text = std::string(kFirstLine) + "\nproject " + Encode(m_contents.project) + "\nbefore "
                             + (m_contents.before ? VersionWords(*m_contents.before) : std::string(kNone))
                             + "\n";
    std::string digits;
    if (isFolderUnlocked) {
        std::optional<MLockedFile> writer = MProjectRecord::StartSave(m_folder);
        if (!writer)
            return false;
        m_writer = std::move(*writer);
        const std::string journal = MProjectRecord::JournalNameOf(SplitPath(m_writer.GetPath()).second);
        digits = journal.substr(kPrefix.size(), journal.size() - kPrefix.size() - kSuffix.size());
    }
    std::optional<MLockedFile> file = MLockedFile::Create(
        m_folder, kPrefix, kSuffix, text,
        isFolderUnlocked ? MLockedFile::WithoutLock::Allowed : MLockedFile::WithoutLock::Refused, digits);
    if (!file) {
        const int error = errno;
        m_writer.Remove();
        errno = error;
        return false;
    }
    m_file = std::move(*file);
    const std::string& path = m_file.GetPath();
    // Private: it names what the save moves about.
    static_cast<void>(FileCalls::ChangeModeOf(path.c_str(), S_IRUSR | S_IWUSR));
    m_asideStem = SplitPath(path.substr(0, path.size() - kSuffix.size())).second;
    // Its name too must last before the save touches a file.
    if (m_file.Sync() && SyncFolderNames(m_folder))
        return true;
    const int error = errno;
    m_file.Remove();
    m_writer.Remove();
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
    if (!m_file.IsHeld() || !IsPlainFileName(name))
        return true;
    const std::optional<Version> version = VersionOf(PathIn(m_folder, name));
    if (!version)
        return true;
    Removed removed{name, *version, NextAsideName()};
    if (!Add("remove " + Encode(removed.name) + " " + Encode(removed.aside) + " "
             + VersionWords(removed.version)))
        return false;
    m_contents.removed.push_back(std::move(removed));
    return true;
}

bool MSaveJournal::WillPlace(const Placement& placement, std::string& aside)
{
    aside.clear();
    const auto [folder, name] = SplitPath(placement.target);
    // A file elsewhere, that a symbolic link of the folder leads to, is replaced as without a journal.
    if (!m_file.IsHeld() || !IsSameFolder(folder, m_folder) || !IsPlainFileName(name))
        return true;
    if (m_onlyCreates && placement.previous) {
        errno = EEXIST;
        return false;
    }
    const auto [backupFolder, backupName] = SplitPath(placement.backup);
    std::optional<Version> previous;
    if (placement.previous)
        previous = Version{*placement.previous, placement.previousDigest};
    Replaced entry{.name = name,
                   .previous = previous,
                   .written = {placement.written, placement.writtenDigest},
                   .aside = NextAsideName(),
                   .backup = backupFolder == folder ? backupName : std::string()};
    std::string line = "replace " + Encode(entry.name) + " " + Encode(entry.aside) + " "
                       + Encode(entry.backup) + " " + VersionWords(entry.written);
    if (entry.previous)
        line += " " + VersionWords(*entry.previous);
    if (!Add(line))
        return false;
    aside = folder + entry.aside;
    m_contents.replaced.push_back(std::move(entry));
    return true;
}

bool MSaveJournal::Finish()
{
    if (!m_file.IsHeld())
        return true;
    const bool done = JournalSettlement::FinishAll(m_folder, m_contents);
    // Unless the disc keeps the folder as the save has left it, the journal neither goes nor says that the
    // save took effect: a project file that the disc loses would otherwise be finished as the new one.
    if (!SyncFolderNames(m_folder)) {
        const int error = errno;
        FileFailures::NoteSave(m_file.GetPath(), error);
        End(false);
        errno = error;
        return false;
    }
    // Left to the next window, the journal must say that the save took effect before any later save
    // replaces the project file; when it cannot, the next save of the project settles it first.
    if (!done)
        static_cast<void>(Add(std::string(kTakenLine)));
    End(done);
    return true;
}

void MSaveJournal::Undo()
{
    if (m_file.IsHeld())
        End(JournalSettlement::UndoAll(m_folder, m_contents) && SyncFolderNames(m_folder));
}

bool MSaveJournal::IsCommitInPlace() const
{
    return m_file.IsHeld() && JournalSettlement::IsCommitInPlace(m_folder, m_contents);
}

void MSaveJournal::End(bool done)
{
    // The record of the writer goes after the journal, and stays with a journal that stays.
    if (done) {
        m_file.Remove();
        m_writer.Remove();
    } else {
        m_file.Release();
        m_writer.Release();
    }
    m_contents = {};
}

bool MSaveJournal::SettleAbandoned(const std::string& folder, const std::string& project)
{
    return JournalSettlement::SettleAbandoned(folder, project);
}
