#include "project/files/MProjectRecord.h"

#include "platform/FileSystem.h"
#include "platform/MProcess.h"
#include "platform/TextEncoding.h"
#include "project/files/MProjectFile.h"
#include "project/files/RecordFields.h"

#include <algorithm>
#include <sstream>
#include <utility>

namespace {

constexpr std::string_view kPrefix = ".velonmark-";
constexpr std::string_view kSuffix = ".record";
constexpr std::string_view kFirstLine = "Velonmark Dental record 1";

constexpr std::string_view kJournalSuffix = ".journal";
constexpr std::string_view kStartedWord = "started";

constexpr std::string_view KindWord(MProjectRecord::Kind kind)
{
    switch (kind) {
    case MProjectRecord::Kind::Window:
        return "window";
    case MProjectRecord::Kind::Import:
        return "import";
    case MProjectRecord::Kind::Save:
        break;
    }
    return "save";
}

constexpr MProjectRecord::Kind kKinds[] = {MProjectRecord::Kind::Window, MProjectRecord::Kind::Import,
                                           MProjectRecord::Kind::Save};

/// What a record holds. Only whole lines count: a writer that died half way left a prefix of its bytes.
struct Contents {
    MProjectRecord::Kind kind = MProjectRecord::Kind::Window;
    MProjectRecord::Holder holder;
    std::string project;
    std::vector<MProjectRecord::File> files;
    std::vector<std::string> used;
    /// What tells the writer's process from any other; where the file system keeps no locks it proves that
    /// the writer has gone. Host and id are the holder's.
    std::optional<MProcessIdentity> started;
};

/// The boot id, the process-id namespace and the start of the writer's process.
bool ReadStarted(std::istringstream& words, MProcessIdentity& identity)
{
    std::string boot;
    if (!(words >> boot) || !ReadNumberField(words, identity.idNamespace)
        || !ReadNumberField(words, identity.start))
        return false;
    identity.boot = boot == "-" ? std::string() : DecodeField(boot).value_or("");
    return true;
}

std::optional<Contents> Parse(std::string_view text)
{
    std::vector<std::string_view> lines;
    for (size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    if (lines.empty() || lines.front() != kFirstLine)
        return std::nullopt;
    Contents contents;
    for (size_t index = 1; index < lines.size(); ++index) {
        std::istringstream words{std::string(lines[index])};
        std::string word;
        words >> word;
        std::string encoded;
        const auto* kind = std::ranges::find(kKinds, word, KindWord);
        if (kind != std::end(kKinds)) {
            contents.kind = *kind;
            if (!ReadNumberField(words, contents.holder.process) || !(words >> encoded))
                return std::nullopt;
            contents.holder.host = DecodeField(encoded).value_or("");
        } else if (word == kStartedWord) {
            MProcessIdentity identity;
            if (ReadStarted(words, identity))
                contents.started = std::move(identity);
        } else if (word == "project") {
            if (!(words >> encoded))
                return std::nullopt;
            contents.project = DecodeField(encoded).value_or("");
        } else if (word == "uses") {
            std::optional<std::string> name = (words >> encoded) ? DecodeField(encoded) : std::nullopt;
            if (name && IsPlainFileName(*name))
                contents.used.push_back(std::move(*name));
        } else if (word == "file") {
            MProjectRecord::File file;
            if (!ReadNumberField(words, file.stamp.device) || !ReadNumberField(words, file.stamp.inode)
                || !ReadNumberField(words, file.stamp.size) || !ReadNumberField(words, file.stamp.modified)
                || !(words >> encoded))
                continue;
            // A name that leads out of the folder was never written by a record.
            std::optional<std::string> name = DecodeField(encoded);
            if (name && IsPlainFileName(*name))
                contents.files.push_back({std::move(*name), file.stamp});
        }
    }
    return contents;
}

std::string FileLine(const MProjectRecord::File& file)
{
    return "file " + std::to_string(file.stamp.device) + " " + std::to_string(file.stamp.inode) + " "
           + std::to_string(file.stamp.size) + " " + std::to_string(file.stamp.modified) + " "
           + EncodeField(file.name) + "\n";
}

/// The first two lines of every record: what it is, and who keeps it.
std::string Heading(MProjectRecord::Kind kind, const MProcessIdentity& own)
{
    return std::string(kFirstLine) + "\n" + std::string(KindWord(kind)) + " " + std::to_string(own.process)
           + " " + EncodeField(own.host) + "\n";
}

/// What tells the process that keeps a record from any other that has or had its id.
std::string StartedLine(const MProcessIdentity& own)
{
    return std::string(kStartedWord) + " " + EncodeField(own.boot.empty() ? "-" : own.boot) + " "
           + std::to_string(own.idNamespace) + " " + std::to_string(own.start) + "\n";
}

std::string PathOf(const std::string& folder, const std::string& name)
{
    return MPathName::Directory(folder).WithFileName(name).GetFullPath();
}

/// Whether the writer of a record whose lock cannot be told may still run, by the process that it names.
ProcessLiveness JudgeByProcess(const std::string& path, const std::optional<Contents>& contents)
{
    if (!contents || !contents->started)
        return ProcessLiveness::Unknown;
    MProcessIdentity identity = *contents->started;
    identity.process = contents->holder.process;
    identity.host = contents->holder.host;
    // This process's own, which nothing here holds: left by a window or a save that has ended.
    if (identity == CurrentProcessIdentity())
        return MLockedFile::IsHeldHere(path) ? ProcessLiveness::Running : ProcessLiveness::Gone;
    return JudgeProcess(identity);
}

/// Whether the writer of the record at the path may still run, given what it holds.
ProcessLiveness JudgeWriterOf(const std::string& path, const std::optional<Contents>& contents)
{
    if (MLockedFile::IsHeldHere(path))
        return ProcessLiveness::Running;
    if (const std::optional<bool> isFree = IsLockFree(path))
        return *isFree ? ProcessLiveness::Gone : ProcessLiveness::Running;
    return JudgeByProcess(path, contents);
}

std::optional<Contents> ReadOwnRecord(const std::string& path)
{
    const std::optional<std::string> text = ReadOwnFile(path);
    return text ? Parse(*text) : std::nullopt;
}

/// Takes a record whose writer has gone: by its lock, or where the file system keeps none, once the process
/// that it names runs no more.
std::optional<MLockedFile> TakeAbandonedRecord(const std::string& path)
{
    if (std::optional<MLockedFile> record = MLockedFile::TakeAbandoned(path))
        return record;
    if (IsLockFree(path).has_value() || JudgeByProcess(path, ReadOwnRecord(path)) != ProcessLiveness::Gone)
        return std::nullopt;
    return MLockedFile::TakeUnlocked(path);
}

bool IsAsRecorded(const std::string& folder, const MProjectRecord::File& file)
{
    const std::string path = MPathName::Directory(folder).WithFileName(file.name).GetFullPath();
    return StampOfPlainFile(path) == file.stamp || IsRemovalCutShort(path, file.stamp);
}

} // namespace

bool MProjectRecord::IsRecordName(const std::string& name)
{
    return name.starts_with(kPrefix) && name.ends_with(kSuffix);
}

bool MProjectRecord::Take(const MPathName& project)
{
    const std::string folder = project.GetDirectory();
    m_projectName = project.GetFileName();
    if (m_file.IsHeld() && folder == m_folder) {
        Store();
        return true;
    }
    if (m_file.IsHeld())
        m_file.Remove();
    // What was noted in another folder stays there, and is no longer this record's.
    if (folder != m_folder)
        m_files.clear();
    m_folder = folder;
    // Never seen without its first line; one that cannot be written is none, and the window says so.
    std::optional<MLockedFile> file =
        MLockedFile::Create(folder, kPrefix, kSuffix, Text(), MLockedFile::WithoutLock::Allowed);
    if (!file)
        return false;
    m_file = std::move(*file);
    return true;
}

std::string MProjectRecord::Text() const
{
    const MProcessIdentity own = CurrentProcessIdentity();
    std::string text =
        Heading(m_kind, own) + "project " + EncodeField(m_projectName) + "\n" + StartedLine(own);
    for (const std::string& name : m_used)
        text += "uses " + EncodeField(name) + "\n";
    for (const File& file : m_files)
        text += FileLine(file);
    return text;
}

void MProjectRecord::Store()
{
    // A record that cannot be brought up to date proves less, so it removes less; nothing else is at stake.
    if (m_file.IsHeld())
        static_cast<void>(m_file.Rewrite(Text()));
}

void MProjectRecord::Note(const MPathName& path)
{
    if (m_folder.empty())
        m_folder = path.GetDirectory();
    if (path.GetDirectory() != m_folder)
        return;
    if (const std::optional<MFileStamp> stamp = StampOfPlainFile(path.GetFullPath()))
        static_cast<void>(NoteAs(path.GetFileName(), *stamp));
}

bool MProjectRecord::NoteAs(const std::string& name, const MFileStamp& stamp)
{
    if (std::ranges::any_of(m_files,
                            [&](const File& file) { return file.name == name && file.stamp == stamp; }))
        return true;
    // A new version of a noted file is noted beside the old one, which a save that is undone puts back: until
    // the save is done, either may be left behind.
    m_files.push_back({name, stamp});
    return !m_file.IsHeld() || m_file.Append(FileLine(m_files.back()));
}

void MProjectRecord::TakeOver(MProjectRecord& other)
{
    if (other.m_files.empty()) {
        other.Close();
        return;
    }
    if (!m_file.IsHeld() && m_files.empty() && (m_folder.empty() || m_folder == other.m_folder)) {
        // The other's lock and text go over whole; the text is rewritten only where it says another project.
        const bool isOtherProject = !m_projectName.empty() && m_projectName != other.m_projectName;
        if (m_projectName.empty())
            m_projectName = other.m_projectName;
        m_folder = std::exchange(other.m_folder, {});
        m_files = std::exchange(other.m_files, {});
        m_file = std::move(other.m_file);
        if (isOtherProject)
            Store();
        return;
    }
    bool isNoted = m_folder == other.m_folder;
    for (const File& file : other.m_files)
        isNoted = isNoted && NoteAs(file.name, file.stamp);
    if (isNoted)
        other.Close();
    else
        other.Leave();
}

void MProjectRecord::Forget(const std::string& name)
{
    const size_t count = m_files.size();
    std::erase_if(m_files, [&](const File& file) { return file.name == name; });
    if (m_files.size() != count)
        Store();
}

void MProjectRecord::ForgetChanged()
{
    const size_t count = m_files.size();
    std::erase_if(m_files, [&](const File& file) { return !IsAsRecorded(m_folder, file); });
    if (m_files.size() != count)
        Store();
}

void MProjectRecord::SetUsed(std::vector<std::string> names)
{
    std::ranges::sort(names);
    names.erase(std::unique(names.begin(), names.end()), names.end());
    if (names != m_used) {
        m_used = std::move(names);
        Store();
    }
}

void MProjectRecord::ForgetAll()
{
    if (!m_files.empty()) {
        m_files.clear();
        Store();
    }
}

std::vector<MPathName> MProjectRecord::GetUnchangedFiles() const
{
    std::vector<MPathName> paths;
    for (const File& file : m_files) {
        if (IsAsRecorded(m_folder, file))
            paths.push_back(MPathName::Directory(m_folder).WithFileName(file.name));
    }
    return paths;
}

void MProjectRecord::Close()
{
    m_files.clear();
    m_used.clear();
    m_file.Remove();
}

void MProjectRecord::Leave()
{
    if (m_files.empty())
        m_file.Remove();
    else
        m_file.Release();
    m_files.clear();
}

MProjectRecord::~MProjectRecord()
{
    if (m_files.empty())
        m_file.Remove();
    else
        m_file.Release();
}

std::optional<MLockedFile> MProjectRecord::StartSave(const std::string& folder)
{
    const MProcessIdentity own = CurrentProcessIdentity();
    std::optional<MLockedFile> file =
        MLockedFile::Create(folder, kPrefix, kSuffix, Heading(Kind::Save, own) + StartedLine(own),
                            MLockedFile::WithoutLock::Allowed);
    // On the disk before the journal that it stands for is.
    if (file && !file->Sync()) {
        const int error = errno;
        file->Remove();
        errno = error;
        return std::nullopt;
    }
    return file;
}

std::string MProjectRecord::JournalNameOf(const std::string& recordName)
{
    return recordName.substr(0, recordName.size() - kSuffix.size()) + std::string(kJournalSuffix);
}

std::string MProjectRecord::RecordNameOf(const std::string& journalName)
{
    return journalName.substr(0, journalName.size() - kJournalSuffix.size()) + std::string(kSuffix);
}

ProcessLiveness MProjectRecord::JudgeWriter(const std::string& path, Holder* holder)
{
    const std::optional<Contents> contents = ReadOwnRecord(path);
    if (holder && contents)
        *holder = contents->holder;
    return JudgeWriterOf(path, contents);
}

std::optional<MProjectRecord::Holder> MProjectRecord::FindOtherHolder(const MPathName& project)
{
    const std::string folder = project.GetDirectory();
    for (const std::string& name : ListFolder(folder)) {
        const std::string path = MPathName::Directory(folder).WithFileName(name).GetFullPath();
        if (!IsRecordName(name) || MLockedFile::IsHeldHere(path))
            continue;
        // The lock goes first: a window that runs may be rewriting its record just now, which is then short
        // of its lines, or empty, and may be this project's.
        const std::optional<bool> isFree = IsLockFree(path);
        if (isFree == true)
            continue;
        // Another user may write any record into a folder that they share; only this user's own counts.
        const std::optional<std::string> text = ReadOwnFile(path);
        const std::optional<Contents> contents = text ? Parse(*text) : std::nullopt;
        if (isFree == false && (!contents || contents->project.empty()))
            return Holder{};
        // Where locks cannot be told, the window is taken to run unless the process that it names has gone.
        if (contents && contents->kind == Kind::Window && contents->project == project.GetFileName()
            && JudgeByProcess(path, contents) != ProcessLiveness::Gone)
            return contents->holder;
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> MProjectRecord::FindUsedElsewhere(const std::string& folder)
{
    std::vector<std::string> used;
    for (const std::string& name : ListFolder(folder)) {
        const std::string path = MPathName::Directory(folder).WithFileName(name).GetFullPath();
        if (!IsRecordName(name) || MLockedFile::IsHeldHere(path) || IsLockFree(path) == true)
            continue;
        // Only this user's own records count; another user's proves nothing, and keeps nothing either.
        const std::optional<std::string> text = ReadOwnFile(path);
        if (!text)
            continue;
        const std::optional<Contents> contents = Parse(*text);
        // A save uses nothing; a window whose process has gone, where locks cannot be told, uses nothing
        // either.
        if (contents
            && (contents->kind == Kind::Save || JudgeWriterOf(path, contents) == ProcessLiveness::Gone))
            continue;
        if (!contents || contents->project.empty())
            return std::nullopt;
        used.insert(used.end(), contents->used.begin(), contents->used.end());
    }
    return used;
}

bool MProjectRecord::RemoveUnneeded(const std::string& folder, const std::vector<File>& files,
                                    const std::vector<std::string>& namedHere)
{
    std::vector<const File*> unchanged;
    for (const File& file : files) {
        if (IsAsRecorded(folder, file))
            unchanged.push_back(&file);
    }
    if (unchanged.empty())
        return true;
    const std::optional<std::vector<std::string>> named = ReadNamesOfFolder(folder);
    if (!named)
        return false;
    std::vector<std::string> here;
    for (const std::string& name : namedHere)
        here.push_back(ToLower(name));
    std::ranges::sort(here);
    for (const File* file : unchanged) {
        if (!IsAmongNames(*named, file->name) && !IsAmongNames(here, file->name))
            RemoveFileIfStill(MPathName::Directory(folder).WithFileName(file->name).GetFullPath(),
                              file->stamp);
    }
    return true;
}

void MProjectRecord::RemoveAbandoned(const std::string& folder, const std::vector<std::string>& namedHere)
{
    for (const std::string& name : ListFolder(folder)) {
        if (!IsRecordName(name))
            continue;
        // Only a file that this user's program made and that nobody else may write is taken, since anybody
        // who may write into the folder can make a file of a record's name there.
        // A save's record stays for as long as its journal: it tells who may still be writing it.
        if (StampOfPlainFile(PathOf(folder, JournalNameOf(name))))
            continue;
        std::optional<MLockedFile> record = TakeAbandonedRecord(PathOf(folder, name));
        if (!record)
            continue;
        const std::optional<std::string> text = record->ReadAll();
        // Only a file that says what it is proves that it is ours. One that only looks like a record stays,
        // and so does an empty one, which a window that died while it started or rewrote its record may
        // leave, and which proves nothing.
        const std::optional<Contents> contents = text ? Parse(*text) : std::nullopt;
        if (contents && RemoveUnneeded(folder, contents->files, namedHere))
            record->Remove();
    }
}
