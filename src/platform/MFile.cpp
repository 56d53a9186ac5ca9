#include "platform/MFile.h"

#include "platform/FileCalls.h"
#include "platform/FileDigest.h"
#include "platform/FileFailures.h"
#include "platform/FilePlacer.h"
#include "platform/FileSystem.h"
#include "platform/LockedFile.h"
#include "platform/MFileFaults.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

std::atomic<int> g_faultStep{0};
std::atomic<int> g_countedSteps{0};
std::atomic<FileFaults::Action> g_faultAction{FileFaults::Action::Fail};
std::atomic<bool> g_failLocks{false};
std::atomic<int> g_faultSync{0};
std::atomic<int> g_countedSyncs{0};
std::atomic<int> g_syncError{0};
std::atomic<bool> g_failsEverySyncAfter{false};

using FileFaults::MayTakeStep;

constexpr size_t kBufferSize = 64 * 1024;
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kPrivateTemporaryMode = S_IRUSR | S_IWUSR;

/// The process's umask, without changing it where the system tells it, as other threads may be making files.
mode_t CurrentUmask()
{
    constexpr size_t kStatusBytes = 4096;
    if (const std::optional<std::string> status = ReadFileStart("/proc/self/status", kStatusBytes)) {
        constexpr std::string_view kField = "\nUmask:";
        const size_t at = status->find(kField);
        if (at != std::string::npos) {
            unsigned value = 0;
            const char* begin = status->data() + at + kField.size();
            while (*begin == '\t' || *begin == ' ')
                ++begin;
            const auto [end, error] = std::from_chars(begin, status->data() + status->size(), value, 8);
            if (error == std::errc() && end != begin)
                return static_cast<mode_t>(value);
        }
    }
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

std::string FolderOf(const std::string& path)
{
    const size_t separator = path.rfind('/');
    return separator == std::string::npos ? "./" : path.substr(0, separator + 1);
}

constexpr std::string_view kTemporaryPrefix = ".saving-";

/// Hidden, and short however long the name of the file beside it is.
std::string NextTemporaryName(const std::string& besidePath)
{
    static unsigned counter = 0;
    return FolderOf(besidePath) + std::string(kTemporaryPrefix) + std::to_string(getpid()) + "-"
           + std::to_string(++counter);
}

constexpr size_t kIdentityDigits = 16;

/// Sixteen hexadecimal digits drawn from the device and inode of a file: a temporary file whose name ends
/// with those of its own identity was named so by this program, since no other name fits that very file.
std::string IdentityTag(const struct stat& file)
{
    constexpr uint64_t kOffset = 14695981039346656037ULL;
    constexpr uint64_t kPrime = 1099511628211ULL;
    uint64_t hash = kOffset;
    for (const char c : "velonmark saving " + std::to_string(file.st_dev) + " " + std::to_string(file.st_ino))
        hash = (hash ^ static_cast<unsigned char>(c)) * kPrime;
    char digits[kIdentityDigits + 1] = {};
    snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return digits;
}

/// True when the name ends with the identity of the file that it names, as only a save of this program
/// names its temporary files.
bool NamesItsOwnIdentity(const std::string& path, const std::string& name)
{
    struct stat file = {};
    return name.size() > kIdentityDigits + 1 && name[name.size() - kIdentityDigits - 1] == '-'
           && lstat(path.c_str(), &file) == 0 && S_ISREG(file.st_mode) && name.ends_with(IdentityTag(file));
}

/// The process that wrote a temporary file, or 0 when the name is none of ours.
pid_t WriterOf(const std::string& name)
{
    if (!name.starts_with(kTemporaryPrefix))
        return 0;
    const size_t end = name.find('-', kTemporaryPrefix.size());
    if (end == std::string::npos)
        return 0;
    const std::string digits = name.substr(kTemporaryPrefix.size(), end - kTemporaryPrefix.size());
    if (digits.empty()
        || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    return digits.size() < 10 ? static_cast<pid_t>(std::stol(digits)) : 0;
}

/// Whether the name is one that a temporary file has before it takes its identity: the prefix, the writer's
/// process and a counter.
bool IsUnprovenTemporaryName(const std::string& name)
{
    const size_t dash = name.find('-', kTemporaryPrefix.size());
    return WriterOf(name) > 0 && dash != std::string::npos && dash + 1 < name.size()
           && std::all_of(name.begin() + static_cast<std::ptrdiff_t>(dash) + 1, name.end(),
                          [](char c) { return c >= '0' && c <= '9'; });
}

/// Whether the file open on the descriptor holds nothing.
bool IsEmptyFile(int descriptor)
{
    struct stat status = {};
    return fstat(descriptor, &status) == 0 && status.st_size == 0;
}

/// Removes the temporary files that a save killed half-way left behind, once for each folder that this
/// process writes into.
void RemoveAbandonedTemporaries(const std::string& folder)
{
    static std::mutex mutex;
    static std::set<std::string> swept;
    {
        const std::scoped_lock lock(mutex);
        if (!swept.insert(folder).second)
            return;
    }
    RemoveAbandonedSaves(folder);
}

int OpenFlags(FileMode mode)
{
    switch (mode) {
    case FileMode::ReadWrite:
    case FileMode::Append:
        return O_RDWR | O_CREAT;
    case FileMode::Scratch:
        return O_RDWR | O_CREAT | O_TRUNC;
    default:
        return O_RDONLY;
    }
}

size_t ReadAt(int descriptor, std::byte* buffer, size_t size, int64_t position)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t count =
            pread(descriptor, buffer + done, size - done, position + static_cast<int64_t>(done));
        if (count > 0)
            done += static_cast<size_t>(count);
        else if (count == 0 || errno != EINTR)
            break;
    }
    return done;
}

bool IsNamedBy(const std::string& path, int descriptor)
{
    struct stat named = {};
    struct stat open = {};
    return lstat(path.c_str(), &named) == 0 && fstat(descriptor, &open) == 0 && named.st_dev == open.st_dev
           && named.st_ino == open.st_ino;
}

/// Makes a rename durable; false, with errno set, when the disc reported an error.
bool SyncFolderEntry(const std::string& path)
{
    return SyncFolderNames(FolderOf(path));
}

/// Whether the name still leads to the open file itself: between the proof and the removal, somebody else
/// may have put another file under it.
bool StillNames(const std::string& path, int descriptor)
{
    struct stat named = {};
    struct stat open = {};
    return lstat(path.c_str(), &named) == 0 && fstat(descriptor, &open) == 0 && named.st_dev == open.st_dev
           && named.st_ino == open.st_ino;
}

} // namespace

void RemoveAbandonedSaves(const std::string& folder)
{
    const std::string base = folder.empty() || folder.ends_with('/') ? folder : folder + "/";
    for (const std::string& name : ListFolder(folder)) {
        // Only a file whose name carries its own identity, and that is this user's own (TryLockPath), is a
        // temporary file of this program; its writer holds its lock until the file is in place, whichever
        // computer or process-id namespace it runs in, and this process's own are left to it. Where locks
        // cannot be told, nothing is removed. Others may write it: a temporary file has the mode of the file
        // that it replaces from the moment it is whole, and the removal takes nothing but the name that
        // carries the identity of this user's own file.
        // Where the file system makes no file without a name, a save that stopped between making its file and
        // naming it after its identity left it empty: it holds nothing that anybody could need.
        const std::string path = base + name;
        const pid_t writer = WriterOf(name);
        const bool isProven = NamesItsOwnIdentity(path, name);
        int descriptor = -1;
        if (writer > 0 && writer != getpid() && (isProven || IsUnprovenTemporaryName(name))
            && TryLockPath(path, descriptor, OtherWriters::Allowed) == true) {
            if ((isProven || IsEmptyFile(descriptor)) && StillNames(path, descriptor))
                unlink(path.c_str());
            close(descriptor);
        }
    }
}

void RemoveAbandonedSavesHolding(const std::string& folder,
                                 const std::function<bool(int descriptor)>& isProven)
{
    const std::string base = folder.empty() || folder.ends_with('/') ? folder : folder + "/";
    for (const std::string& name : ListFolder(folder)) {
        // As above, but proven by what it holds rather than by its name, which a copy of the folder keeps
        // while the identity that it carries is lost. The proof reads the very file that is locked, and the
        // name goes only while it still leads to that file.
        const std::string path = base + name;
        const pid_t writer = WriterOf(name);
        int descriptor = -1;
        if (writer > 0 && writer != getpid()
            && TryLockPath(path, descriptor, OtherWriters::Allowed) == true) {
            if (isProven(descriptor) && StillNames(path, descriptor) && FileFaults::MayRemove())
                unlink(path.c_str());
            close(descriptor);
        }
    }
}

MFile::~MFile()
{
    Abandon();
}

bool MFile::Open(const std::string& path, FileMode mode)
{
    Abandon();
    if (path.empty() || mode == FileMode::Closed)
        return false;

    // Without O_NONBLOCK, a pipe among the files of a folder would hang the program.
    if (const int flags = OpenFlags(mode) | O_CLOEXEC | O_NONBLOCK; mode != FileMode::Write)
        m_descriptor = (flags & O_CREAT) != 0 ? FileCalls::OpenOrMake(path.c_str(), flags, kNewFileMode)
                                              : open(path.c_str(), flags);
    else if (!OpenReplacement(path))
        return false;
    if (!IsOpen()) {
        FileFailures::NoteOpen(path, errno);
        return false;
    }

    struct stat status = {};
    const bool described = fstat(m_descriptor, &status) == 0;
    if (!described || !S_ISREG(status.st_mode)) {
        const int error = !described ? errno : S_ISDIR(status.st_mode) ? EISDIR : 0;
        Abandon();
        if (error != 0)
            (mode == FileMode::Write ? FileFailures::NoteSave : FileFailures::NoteOpen)(path, error);
        return false;
    }
    m_path = mode == FileMode::Write ? m_targetPath : path;
    m_mode = mode;
    m_length = status.st_size;
    m_position = mode == FileMode::Append ? m_length : 0;
    m_buffer.resize(kBufferSize);
    return true;
}

bool MFile::OpenReplacement(const std::string& path)
{
    struct stat previous = {};
    const bool exists = stat(path.c_str(), &previous) == 0;
    if (exists && !S_ISREG(previous.st_mode))
        return Fail(path, S_ISDIR(previous.st_mode) ? EISDIR : EINVAL);
    if (exists && access(path.c_str(), W_OK) != 0)
        return Fail(path, errno);

    // A symbolic link stays one: what it points to is replaced.
    std::error_code error;
    m_targetPath = exists ? std::filesystem::canonical(path, error).string() : path;
    if (error)
        return Fail(path, error.value());

    RemoveAbandonedTemporaries(FolderOf(m_targetPath));
    if (!OpenUnnamed() && !OpenNamedTemporary())
        return false;
    // The file gets its mode only once it is whole, right before it takes its name (Close).
    m_finalMode = exists ? previous.st_mode & ACCESSPERMS : kNewFileMode & ~CurrentUmask();
    return true;
}

bool MFile::OpenUnnamed()
{
    // A file without a name leaves nothing behind when the program dies before it is named.
    m_descriptor = MayTakeStep() ? FileCalls::OpenUnnamed(FolderOf(m_targetPath).c_str(), O_RDWR | O_CLOEXEC,
                                                          kPrivateTemporaryMode)
                                 : -1;
    // Its owner's alone until it is whole, whatever the umask.
    if (IsOpen())
        static_cast<void>(FileCalls::ChangeMode(m_descriptor, kPrivateTemporaryMode));
    if (IsOpen() && !LockDescriptor(m_descriptor))
        close(std::exchange(m_descriptor, -1));
    m_isUnnamed = IsOpen();
    return m_isUnnamed;
}

bool MFile::OpenNamedTemporary()
{
    std::string temporary;
    for (bool isOwn = false; !isOwn;) {
        temporary = NextTemporaryName(m_targetPath);
        m_descriptor = MayTakeStep() ? CreatePrivateFile(temporary) : -1;
        if (!IsOpen() && errno != EEXIST)
            return Fail(m_targetPath, errno);
        // The lock tells other processes that the file is still being written. One that took the new file
        // for an abandoned one before the lock has removed it, and another name is tried.
        isOwn = IsOpen() && (!LockDescriptor(m_descriptor) || IsNamedBy(temporary, m_descriptor));
        if (IsOpen() && !isOwn)
            close(std::exchange(m_descriptor, -1));
    }

    // The name takes the file's identity, which proves to a later sweep that this program made it. Until
    // then, and if the renaming fails, nobody may remove it. No other window gives that name to any file.
    if (struct stat made = {}; fstat(m_descriptor, &made) == 0) {
        const std::string proven = temporary + "-" + IdentityTag(made);
        if (MoveToFreeName(temporary, proven, NameRivals::OutsideTheProgram))
            temporary = proven;
    }
    SetTemporaryPath(temporary);
    return true;
}

void MFile::SetTemporaryPath(const std::string& path)
{
    struct stat made = {};
    const bool described = m_descriptor >= 0 && fstat(m_descriptor, &made) == 0;
    m_temporaryPath = path;
    m_temporaryDevice = described ? made.st_dev : 0;
    m_temporaryInode = described ? made.st_ino : 0;
}

void MFile::RemoveTemporaryName()
{
    // Only while the name still leads to the file that this one wrote: a file that somebody put under it
    // meanwhile stays.
    struct stat now = {};
    if (!m_temporaryPath.empty() && m_temporaryInode != 0 && lstat(m_temporaryPath.c_str(), &now) == 0
        && S_ISREG(now.st_mode) && now.st_dev == m_temporaryDevice && now.st_ino == m_temporaryInode
        && FileFaults::MayRemove())
        unlink(m_temporaryPath.c_str());
    m_temporaryPath.clear();
}

bool MFile::NameUnnamed()
{
    // It takes its identity at once, so that a sweep may remove it if the program dies before it is in place.
    struct stat made = {};
    if (fstat(m_descriptor, &made) != 0)
        return Fail(m_targetPath, errno);
    const std::string temporary = NextTemporaryName(m_targetPath) + "-" + IdentityTag(made);
    if (!MayTakeStep() || FileCalls::LinkDescriptor(m_descriptor, temporary.c_str()) != 0)
        return Fail(m_targetPath, errno);
    SetTemporaryPath(temporary);
    m_isUnnamed = false;
    return true;
}

size_t MFile::Read(void* buffer, size_t size)
{
    auto* target = static_cast<std::byte*>(buffer);
    size_t done = 0;
    while (done < size) {
        const auto offset = static_cast<size_t>(m_position - m_bufferStart);
        size_t count = size - done;
        if (offset < m_bufferUsed) {
            count = std::min(count, m_bufferUsed - offset);
            std::memcpy(target + done, m_buffer.data() + offset, count);
        } else if (count < kBufferSize) {
            if (!FillBuffer())
                break;
            continue;
        } else if (!Flush() || (count = ReadAt(m_descriptor, target + done, count, m_position)) == 0) {
            break;
        }
        done += count;
        m_position += static_cast<int64_t>(count);
    }
    return done;
}

bool MFile::FillBuffer()
{
    if (!IsOpen() || !Flush())
        return false;
    m_bufferStart = m_position;
    m_bufferUsed = ReadAt(m_descriptor, m_buffer.data(), kBufferSize, m_position);
    return m_bufferUsed > 0;
}

size_t MFile::Write(const void* buffer, size_t size)
{
    if (size == 0 || m_failed || m_mode == FileMode::Closed || m_mode == FileMode::Read)
        return 0;

    auto offset = static_cast<size_t>(m_position - m_bufferStart);
    if (offset > m_bufferUsed || size > kBufferSize - offset) {
        if (!Flush())
            return 0;
        m_bufferStart = m_position;
        m_bufferUsed = offset = 0;
    }

    if (size <= kBufferSize) {
        std::memcpy(m_buffer.data() + offset, buffer, size);
        m_bufferUsed = std::max(m_bufferUsed, offset + size);
        m_bufferDirty = true;
    } else if (!WriteAt(buffer, size, m_position)) {
        return 0;
    }
    m_position += static_cast<int64_t>(size);
    m_length = std::max(m_length, m_position);
    return size;
}

bool MFile::WriteAt(const void* buffer, size_t size, int64_t position)
{
    const auto* source = static_cast<const std::byte*>(buffer);
    for (size_t done = 0; done < size && !m_failed;) {
        const ssize_t count = MayTakeStep() ? pwrite(m_descriptor, source + done, size - done,
                                                     position + static_cast<int64_t>(done))
                                            : -1;
        if (count > 0)
            done += static_cast<size_t>(count);
        else if (count == 0 || errno != EINTR)
            Fail(m_path, count == 0 ? ENOSPC : errno);
    }
    return !m_failed;
}

bool MFile::Seek(int64_t position)
{
    if (!IsOpen() || position < 0)
        return false;
    m_position = position;
    return true;
}

bool MFile::Flush()
{
    if (m_bufferDirty) {
        m_bufferDirty = false;
        WriteAt(m_buffer.data(), m_bufferUsed, m_bufferStart);
    }
    return !m_failed;
}

bool MFile::Close()
{
    if (!IsOpen())
        return true;

    const bool replacing = m_mode == FileMode::Write;
    // Others may read the file only once it is whole, as they may read the one that it replaces. As before,
    // rights that cannot be given do not fail the save.
    if (replacing)
        static_cast<void>(FileCalls::ChangeMode(m_descriptor, m_finalMode));
    bool good = Flush() && !(replacing && m_sync && !SyncDescriptor(m_descriptor));
    if (!good && !m_failed)
        Fail(m_path, errno);
    // The placer notes the file before it has any name, so that no name of it is left that the placer
    // does not know of.
    good = good && (!replacing || NotePlacement());
    good = good && (!m_isUnnamed || NameUnnamed());
    if (close(m_descriptor) != 0 && good)
        good = Fail(m_path, errno);
    m_descriptor = -1;
    good = good && (!replacing || Replace());
    Abandon();
    return good;
}

bool MFile::NotePlacement()
{
    // The placer (a save's journal) names the file before it takes its name, and may give the name under
    // which the old version waits until the save is done; it then does what becomes of that version.
    m_previous = StampOfPlainFile(m_targetPath);
    m_aside.clear();
    m_isWrittenKnown = false;
    if (!m_placer)
        return true;
    const std::optional<MFileStamp> written = StampOfOpenFile(m_descriptor);
    if (!written)
        return Fail(m_targetPath, errno);
    if (m_mustBeNew && m_previous)
        return Fail(m_targetPath, EEXIST);
    MFilePlacer::Placement placement{
        .target = m_targetPath, .previous = m_previous, .written = *written, .backup = m_backupPath};
    if (m_placer->WantsDigests()) {
        // Read back while the bytes are still at hand; the next save of the file knows them then.
        placement.writtenDigest = DigestOfDescriptor(m_descriptor);
        m_written = {*written, placement.writtenDigest.value_or(MFileDigest{})};
        m_isWrittenKnown = placement.writtenDigest.has_value();
        if (const std::optional<MFileVersionSeen> old =
                m_previous ? DigestOfPlainFile(m_targetPath) : std::nullopt;
            old && old->stamp == m_previous)
            placement.previousDigest = old->digest;
    }
    return m_placer->WillPlace(placement, m_aside) || Fail(m_targetPath, errno);
}

bool MFile::Replace()
{
    const std::optional<MFileStamp> previous = m_previous;
    std::string aside = m_aside;
    if (m_mustBeNew)
        return PlaceNew();
    const bool isKeptAside = !aside.empty();
    const char* target = m_targetPath.c_str();
    // Where the placer keeps no old version aside, the one that becomes the backup keeps a second name of its
    // own until the new one has taken the name, locked so that it is no abandoned temporary file to another
    // process.
    const bool backUp = !isKeptAside && !m_backupPath.empty() && access(target, F_OK) == 0;
    struct stat old = {};
    if (backUp)
        aside = NextTemporaryName(m_targetPath) + (stat(target, &old) == 0 ? "-" + IdentityTag(old) : "");
    const int oldFile = backUp ? open(target, O_RDONLY | O_CLOEXEC | O_NONBLOCK) : -1;
    if (oldFile >= 0)
        static_cast<void>(Flock(oldFile, LOCK_EX | LOCK_NB));
    const auto isStillOld = [&](const std::string& name) {
        return oldFile >= 0 ? IsNamedBy(name, oldFile) : StampOfPlainFile(name) == previous;
    };

    // The second name is a link; where the file system has none, the old version steps aside for a moment.
    const bool keepsOld = isKeptAside ? previous.has_value() : backUp;
    const std::string& movedTo = isKeptAside ? aside : m_backupPath;
    const bool linked = keepsOld && MayTakeStep() && FileCalls::Link(target, aside.c_str()) == 0;
    const bool moved = keepsOld && !linked && MayTakeStep() && rename(target, movedTo.c_str()) == 0;
    bool replaced =
        (!keepsOld || linked || moved) && MayTakeStep() && rename(m_temporaryPath.c_str(), target) == 0;
    const int error = errno;
    if (!replaced) {
        // Put right here; what the placer noted is put right by it when this fails too. The old version goes
        // back only into a free name, so that a file that somebody put there meanwhile is never written over.
        // The second name of the old version goes only while its own name still holds that very file, so
        // that removing it never removes the version itself.
        if (linked && isStillOld(aside) && isStillOld(m_targetPath) && FileFaults::MayRemove())
            unlink(aside.c_str());
        else if (moved)
            static_cast<void>(MoveToFreeName(
                movedTo, m_targetPath,
                m_placer && m_placer->HoldsFolder() ? NameRivals::OutsideTheProgram : NameRivals::Anyone));
    } else if (linked && !isKeptAside) {
        if (MayTakeStep())
            rename(aside.c_str(), m_backupPath.c_str());
        // Left over only where it could not become the backup: the version that the new one has replaced,
        // under the temporary name that this save gave it, which the next save's sweep would remove too.
        if (isStillOld(aside) && FileFaults::MayRemove())
            unlink(aside.c_str());
    }
    if (oldFile >= 0)
        close(oldFile);
    if (!replaced)
        return Fail(m_targetPath, error);
    m_temporaryPath.clear();
    NoteWritten();
    // The file has its name; where the disc does not confirm that it keeps the name, the save has failed
    // all the same, though the new version stands there now.
    return !m_sync || SyncFolderEntry(m_targetPath) || Fail(m_targetPath, errno);
}

void MFile::NoteWritten()
{
    if (std::exchange(m_isWrittenKnown, false))
        NoteDigest(m_targetPath, m_written.stamp, m_written.digest);
}

bool MFile::PlaceNew()
{
    // A second link takes the name only where it is free. Where the file system keeps none, the file moves
    // into the name while it is free, for a placer whose lock of the folder keeps the program's other windows
    // out.
    const bool isLinked =
        MayTakeStep() && FileCalls::Link(m_temporaryPath.c_str(), m_targetPath.c_str()) == 0;
    if (!isLinked
        && (!m_placer || !m_placer->HoldsFolder() || !IsNoLinksError(errno)
            || !MoveToFreeName(m_temporaryPath, m_targetPath, NameRivals::OutsideTheProgram)))
        return Fail(m_targetPath, errno);
    if (isLinked)
        RemoveTemporaryName();
    m_temporaryPath.clear();
    NoteWritten();
    return !m_sync || SyncFolderEntry(m_targetPath) || Fail(m_targetPath, errno);
}

void MFile::Abandon()
{
    if (IsOpen()) {
        if (m_mode != FileMode::Write)
            static_cast<void>(Flush());
        close(m_descriptor);
    }
    RemoveTemporaryName();

    m_descriptor = -1;
    m_mode = FileMode::Closed;
    m_position = m_length = m_bufferStart = 0;
    m_bufferUsed = 0;
    m_failed = m_bufferDirty = m_isUnnamed = m_mustBeNew = m_isWrittenKnown = false;
    m_placer = nullptr;
    m_sync = true;
    m_buffer = std::vector<std::byte>();
    m_temporaryPath.clear();
    m_backupPath.clear();
    m_path.clear();
}

bool MFile::Fail(const std::string& path, int error)
{
    m_failed = true;
    FileFailures::NoteSave(path, error);
    return false;
}

void FileFaults::Arm(int step, Action action)
{
    g_faultAction = action;
    g_countedSteps = 0;
    g_faultStep = step;
}

void FileFaults::Disarm()
{
    g_faultStep = 0;
    g_faultSync = 0;
}

void FileFaults::ArmSync(int sync, int error, bool everyAfter)
{
    g_syncError = error;
    g_failsEverySyncAfter = everyAfter;
    g_countedSyncs = 0;
    g_faultSync = sync;
}

int FileFaults::CountedSyncs()
{
    return g_countedSyncs;
}

bool FileFaults::MaySync()
{
    const int sync = ++g_countedSyncs;
    const int faultSync = g_faultSync.load();
    if (faultSync == 0 || sync < faultSync || (sync > faultSync && !g_failsEverySyncAfter))
        return true;
    errno = g_syncError;
    return false;
}

int FileFaults::CountedSteps()
{
    return g_countedSteps;
}

bool FileFaults::MayTakeStep()
{
    const int step = ++g_countedSteps;
    const int faultStep = g_faultStep.load();
    if (faultStep == 0 || step < faultStep)
        return true;
    if (g_faultAction == FileFaults::Action::Stop) {
        if (step == faultStep)
            raise(SIGSTOP);
        return true;
    }
    if (g_faultAction == FileFaults::Action::Kill)
        raise(SIGKILL);
    if (g_faultAction == FileFaults::Action::ThrowOutOfMemory
        || g_faultAction == FileFaults::Action::ThrowError) {
        if (step != faultStep)
            return true;
        if (g_faultAction == FileFaults::Action::ThrowOutOfMemory)
            throw std::bad_alloc();
        throw std::runtime_error("a step of changing the disk failed");
    }
    errno = ENOSPC;
    return false;
}

bool FileFaults::MayRemove()
{
    const int faultStep = g_faultStep.load();
    const int step = ++g_countedSteps;
    if (faultStep == 0 || step < faultStep)
        return true;
    if (g_faultAction == FileFaults::Action::Stop && step == faultStep)
        raise(SIGSTOP);
    if (g_faultAction == FileFaults::Action::Kill)
        raise(SIGKILL);
    return true;
}

void FileFaults::FailLocks(bool fail)
{
    g_failLocks = fail;
}

bool FileFaults::MayLock()
{
    if (!g_failLocks)
        return true;
    errno = ENOLCK;
    return false;
}
