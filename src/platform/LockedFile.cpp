#include "platform/LockedFile.h"

#include "platform/FileCalls.h"
#include "platform/MFileFaults.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <random>
#include <set>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr int kCreateTries = 16;
constexpr mode_t kPrivateFileMode = S_IRUSR | S_IWUSR;
constexpr mode_t kOtherWriteBits = S_IWGRP | S_IWOTH;

using FileKey = std::pair<uint64_t, uint64_t>;

std::mutex g_heldMutex;
std::set<FileKey> g_held;

/// A child made by fork() shares the locks of its parent but holds none of its own: what it judges of a file
/// must go by the locks alone.
void ForgetHeldInChild()
{
    g_held.clear();
}

[[maybe_unused]] const int g_forkHandler = pthread_atfork(nullptr, nullptr, ForgetHeldInChild);

FileKey KeyOf(const struct stat& status)
{
    return {status.st_dev, status.st_ino};
}

void NoteHeld(int descriptor, bool held)
{
    struct stat status = {};
    if (fstat(descriptor, &status) != 0)
        return;
    const std::scoped_lock lock(g_heldMutex);
    if (held)
        g_held.insert(KeyOf(status));
    else
        g_held.erase(KeyOf(status));
}

/// True when the path still leads to the file that the descriptor holds open.
bool NamesDescriptor(const std::string& path, int descriptor)
{
    struct stat named = {};
    struct stat open = {};
    return lstat(path.c_str(), &named) == 0 && fstat(descriptor, &open) == 0 && KeyOf(named) == KeyOf(open);
}

/// Where the file system cannot say "only if the new name is free", a second link can. Where it has no
/// links either (FAT, exFAT), only a caller whose lock keeps the program's other windows out may look first.
bool RenameIfFree(const std::string& from, const std::string& to, NameRivals rivals = NameRivals::Anyone)
{
    if (FileCalls::RenameNoReplace(from.c_str(), to.c_str()) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (FileCalls::Link(from.c_str(), to.c_str()) == 0) {
        // The old name goes only while it is still the file that now has the new one: a file that somebody
        // put in its place meanwhile stays.
        struct stat moved = {};
        struct stat left = {};
        if (lstat(to.c_str(), &moved) != 0 || lstat(from.c_str(), &left) != 0 || KeyOf(moved) != KeyOf(left))
            return true;
        return unlink(from.c_str()) == 0;
    }
    if (rivals == NameRivals::Anyone || !IsNoLinksError(errno))
        return false;
    if (struct stat named = {}; lstat(to.c_str(), &named) == 0) {
        errno = EEXIST;
        return false;
    }
    return errno == ENOENT && rename(from.c_str(), to.c_str()) == 0;
}

bool RenameWithoutReplacing(const std::string& from, const std::string& to)
{
    // Only ever a step of removing a file, which a full disk does not refuse.
    return FileFaults::MayRemove() && RenameIfFree(from, to);
}

MFileStamp StampOfStatus(const struct stat& status)
{
    constexpr int64_t kNanoseconds = 1'000'000'000;
    return {.device = status.st_dev,
            .inode = status.st_ino,
            .size = status.st_size,
            .modified = status.st_mtim.tv_sec * kNanoseconds + status.st_mtim.tv_nsec};
}

std::optional<MFileStamp> StampOfDescriptor(int descriptor)
{
    struct stat status = {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return StampOfStatus(status);
}

std::string RandomDigits()
{
    static std::mutex mutex;
    static std::mt19937_64 generator{std::random_device{}()};
    const std::scoped_lock lock(mutex);
    const uint64_t value = generator();
    constexpr std::string_view kDigits = "0123456789abcdef";
    std::string digits(16, '0');
    for (size_t index = 0; index < digits.size(); ++index)
        digits[index] = kDigits[(value >> (4 * (digits.size() - 1 - index))) & 0xF];
    return digits;
}

/// Read and write where the file allows it: a network file system may lock only descriptors that may write.
int OpenForLocking(const std::string& path)
{
    const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    const int descriptor = open(path.c_str(), O_RDWR | flags);
    return descriptor >= 0 || errno != EACCES ? descriptor : open(path.c_str(), O_RDONLY | flags);
}

bool WriteAll(int descriptor, std::string_view bytes, off_t position)
{
    for (size_t done = 0; done < bytes.size();) {
        if (!FileFaults::MayTakeStep())
            return false;
        const ssize_t count =
            pwrite(descriptor, bytes.data() + done, bytes.size() - done, position + static_cast<off_t>(done));
        if (count > 0)
            done += static_cast<size_t>(count);
        else if (count == 0 || errno != EINTR)
            return false;
    }
    return true;
}

std::optional<std::string> ReadDescriptor(int descriptor)
{
    std::string bytes;
    std::array<char, 4096> buffer{};
    for (off_t position = 0;;) {
        const ssize_t count = pread(descriptor, buffer.data(), buffer.size(), position);
        if (count == 0)
            return bytes;
        if (count < 0 && errno != EINTR)
            return std::nullopt;
        if (count > 0) {
            bytes.append(buffer.data(), static_cast<size_t>(count));
            position += count;
        }
    }
}

} // namespace

std::optional<MBoundedText> ReadWithinBounds(int descriptor, const MLineBounds& bounds)
{
    // The first lines of a file that is too large may still say what it was meant to be.
    constexpr size_t kHeadLines = 3;
    struct stat status = {};
    if (fstat(descriptor, &status) != 0)
        return std::nullopt;
    const bool isTooLarge = static_cast<uint64_t>(status.st_size) > bounds.mostBytes;
    const size_t mostLines = isTooLarge ? std::min(bounds.mostLines, kHeadLines) : bounds.mostLines;
    MBoundedText read;
    size_t lineStart = 0;
    size_t lines = 0;
    const auto pastBounds = [&] {
        read.text.resize(lineStart);
        read.isWithinBounds = false;
        return read;
    };
    std::array<char, 65536> buffer{};
    for (off_t position = 0;;) {
        const ssize_t count = pread(descriptor, buffer.data(), buffer.size(), position);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        position += count;
        for (std::string_view block(buffer.data(), static_cast<size_t>(count)); !block.empty();) {
            const size_t end = block.find('\n');
            const size_t taken = end == std::string_view::npos ? block.size() : end + 1;
            read.text.append(block.substr(0, taken));
            block.remove_prefix(taken);
            const size_t lineLength = read.text.size() - lineStart - (end == std::string_view::npos ? 0 : 1);
            if (lineLength > bounds.longestLine || read.text.size() > bounds.mostBytes)
                return pastBounds();
            if (end == std::string_view::npos)
                continue;
            if (lines == mostLines)
                return pastBounds();
            lineStart = read.text.size();
            ++lines;
            if (isTooLarge && lines == mostLines) {
                read.isWithinBounds = false;
                return read;
            }
        }
    }
    read.isWithinBounds = !isTooLarge;
    return read;
}

bool IsNoLinksError(int error)
{
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS;
}

namespace {

std::string FolderOfPath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

/// The name of a file made only to see what the file system keeps of its mode, where it cannot be made
/// without a name.
std::string ModesProbeName(const std::string& folder)
{
    return (folder.ends_with('/') ? folder : folder + "/") + ".velonmark-modes-" + RandomDigits();
}

} // namespace

bool KeepsModes(const std::string& folder, uint64_t device)
{
    // A file made private there either stays so, or the file system shows every file with the rights that
    // it was mounted with. What cannot be made or told counts as kept, so that the mode still decides.
    const std::string where = folder.empty() ? std::string(".") : folder;
    std::string named;
    int probe = FileCalls::OpenUnnamed(where.c_str(), O_RDWR | O_CLOEXEC, kPrivateFileMode);
    if (probe < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        named = ModesProbeName(where);
        probe = CreatePrivateFile(named);
    }
    if (probe < 0)
        return true;
    static_cast<void>(FileCalls::ChangeMode(probe, kPrivateFileMode));
    struct stat status = {};
    const bool isKept = fstat(probe, &status) != 0 || status.st_dev != device
                        || (status.st_mode & ACCESSPERMS) == kPrivateFileMode;
    if (!named.empty() && NamesDescriptor(named, probe))
        unlink(named.c_str());
    close(probe);
    return isKept;
}

bool IsOwnFile(int descriptor, const std::string& path, OtherWriters others)
{
    struct stat status = {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != geteuid())
        return false;
    if (others == OtherWriters::Allowed || (status.st_mode & kOtherWriteBits) == 0)
        return true;
    // Where the file system of its folder keeps no modes, every file there shows them all: the mode proves
    // nothing either way, and the owner decides. Where it keeps them, somebody let others write the file.
    return !KeepsModes(FolderOfPath(path), status.st_dev);
}

std::optional<std::string> ReadOwnFile(const std::string& path)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (descriptor < 0)
        return std::nullopt;
    std::optional<std::string> bytes =
        IsOwnFile(descriptor, path) ? ReadDescriptor(descriptor) : std::nullopt;
    close(descriptor);
    return bytes;
}

int CreatePrivateFile(const std::string& path)
{
    const int descriptor =
        FileCalls::OpenOrMake(path.c_str(), O_RDWR | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kPrivateFileMode);
    // The umask can only take rights away; the owner gets back what it took. A failure leaves the file no
    // more open to others than it is.
    if (descriptor >= 0)
        static_cast<void>(FileCalls::ChangeMode(descriptor, kPrivateFileMode));
    return descriptor;
}

int Flock(int descriptor, int operation)
{
    return FileFaults::MayLock() ? flock(descriptor, operation) : -1;
}

bool IsNoLocksError(int error)
{
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL;
}

bool LockDescriptor(int descriptor)
{
    int result = 0;
    do
        result = Flock(descriptor, LOCK_EX);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

std::optional<bool> TryLockPath(const std::string& path, int& descriptor, OtherWriters others)
{
    descriptor = OpenForLocking(path);
    if (descriptor < 0)
        return std::nullopt;
    // Anybody may make a file of such a name in a folder that others may write into.
    if (!IsOwnFile(descriptor, path, others)) {
        close(std::exchange(descriptor, -1));
        return std::nullopt;
    }
    if (Flock(descriptor, LOCK_EX | LOCK_NB) == 0 && NamesDescriptor(path, descriptor))
        return true;
    const int error = errno;
    close(std::exchange(descriptor, -1));
    if (error == EWOULDBLOCK)
        return false;
    return std::nullopt;
}

std::optional<bool> IsLockFree(const std::string& path)
{
    int descriptor = -1;
    const std::optional<bool> isFree = TryLockPath(path, descriptor);
    if (descriptor >= 0)
        close(descriptor);
    return isFree;
}

std::optional<MFileStamp> StampOfPlainFile(const std::string& path)
{
    struct stat status = {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return StampOfStatus(status);
}

namespace {

/// Where a removal takes the file of the stamp first: a name of the folder that follows from the file itself,
/// so that the next removal of the same file finds what one that was cut short left.
std::string RemovalAside(const std::string& path, const MFileStamp& stamp)
{
    const size_t slash = path.rfind('/');
    char digits[48];
    std::snprintf(digits, sizeof digits, "%llx-%llx", static_cast<unsigned long long>(stamp.device),
                  static_cast<unsigned long long>(stamp.inode));
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + ".velonmark-removing-"
           + digits;
}

/// The very file of the stamp, and this user's own. Without the right to read it, the file itself is looked
/// at, never what a link points to.
bool IsOwnFileOf(const std::string& path, const MFileStamp& stamp)
{
    const int descriptor = open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    const bool isOwn = descriptor >= 0 && StampOfDescriptor(descriptor) == stamp
                       && IsOwnFile(descriptor, path, OtherWriters::Allowed);
    if (descriptor >= 0)
        close(descriptor);
    return isOwn;
}

} // namespace

bool IsRemovalCutShort(const std::string& path, const MFileStamp& stamp)
{
    return StampOfPlainFile(RemovalAside(path, stamp)).has_value();
}

bool RemoveFileIfStill(const std::string& path, const MFileStamp& stamp)
{
    const std::string aside = RemovalAside(path, stamp);
    if (StampOfPlainFile(aside)) {
        // A removal of this file that was cut short: it had taken the file aside, or had found another file
        // in its place and not yet put that one back.
        if (IsOwnFileOf(aside, stamp))
            return FileFaults::MayRemove() && unlink(aside.c_str()) == 0;
        static_cast<void>(MoveToFreeName(aside, path));
    }
    if (StampOfPlainFile(path) != stamp || !RenameWithoutReplacing(path, aside))
        return false;
    if (IsOwnFileOf(aside, stamp))
        return FileFaults::MayRemove() && unlink(aside.c_str()) == 0;
    // Not the file of the stamp: it goes back, unless a file has taken its name again, which stays too.
    static_cast<void>(RenameWithoutReplacing(aside, path));
    return false;
}

MLockedFile::MLockedFile(MLockedFile&& other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1))
    , m_isLocked(std::exchange(other.m_isLocked, false))
    , m_path(std::move(other.m_path))
{
}

MLockedFile& MLockedFile::operator=(MLockedFile&& other) noexcept
{
    if (this != &other) {
        Release();
        m_descriptor = std::exchange(other.m_descriptor, -1);
        m_isLocked = std::exchange(other.m_isLocked, false);
        m_path = std::move(other.m_path);
    }
    return *this;
}

MLockedFile::~MLockedFile()
{
    Release();
}

namespace {

/// Locks the new file. Where the file system keeps no locks and that is allowed, the file is kept unlocked.
bool LockNew(int descriptor, MLockedFile::WithoutLock withoutLock, bool& isLocked)
{
    isLocked = LockDescriptor(descriptor);
    return isLocked || (withoutLock == MLockedFile::WithoutLock::Allowed && IsNoLocksError(errno));
}

std::string DigitsOrRandom(std::string_view digits)
{
    return digits.empty() ? RandomDigits() : std::string(digits);
}

} // namespace

std::optional<MLockedFile> MLockedFile::Create(const std::string& folder, std::string_view prefix,
                                               std::string_view suffix, std::string_view firstBytes,
                                               WithoutLock withoutLock, std::string_view digits)
{
    const std::string base = folder.empty() || folder.ends_with('/') ? folder : folder + "/";
    if (std::optional<MLockedFile> file =
            CreateNamedAtOnce(base, prefix, suffix, firstBytes, withoutLock, digits))
        return file;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return std::nullopt;
    // A name of given digits is tried once.
    const int tries = digits.empty() ? kCreateTries : 1;
    for (int attempt = 0; attempt < tries; ++attempt) {
        MLockedFile file;
        file.m_path = base + std::string(prefix) + DigitsOrRandom(digits) + std::string(suffix);
        file.m_descriptor = FileFaults::MayTakeStep() ? CreatePrivateFile(file.m_path) : -1;
        if (file.m_descriptor < 0) {
            if (errno == EEXIST)
                continue;
            return std::nullopt;
        }
        if (!LockNew(file.m_descriptor, withoutLock, file.m_isLocked)) {
            const int error = errno;
            // The file is the one just made, while its name still leads to it.
            if (const std::optional<MFileStamp> made = StampOfDescriptor(file.m_descriptor))
                RemoveFileIfStill(file.m_path, *made);
            errno = error;
            return std::nullopt;
        }
        // Another process may have taken the new file for an abandoned one and removed it before the lock.
        if (!NamesDescriptor(file.m_path, file.m_descriptor))
            continue;
        NoteHeld(file.m_descriptor, true);
        if (!firstBytes.empty() && !WriteAll(file.m_descriptor, firstBytes, 0)) {
            const int error = errno;
            file.Remove();
            errno = error;
            return std::nullopt;
        }
        return file;
    }
    errno = EEXIST;
    return std::nullopt;
}

std::optional<MLockedFile> MLockedFile::CreateNamedAtOnce(const std::string& base, std::string_view prefix,
                                                          std::string_view suffix,
                                                          std::string_view firstBytes,
                                                          WithoutLock withoutLock, std::string_view digits)
{
    // Written and locked before it has a name, the file is never seen without its first bytes, and a
    // process that dies before it is named leaves nothing.
    MLockedFile file;
    file.m_descriptor =
        FileFaults::MayTakeStep()
            ? FileCalls::OpenUnnamed(base.empty() ? "." : base.c_str(), O_RDWR | O_CLOEXEC, kPrivateFileMode)
            : -1;
    if (file.m_descriptor < 0)
        return std::nullopt;
    // As CreatePrivateFile: the owner alone, whatever the umask.
    static_cast<void>(FileCalls::ChangeMode(file.m_descriptor, kPrivateFileMode));
    if (!LockNew(file.m_descriptor, withoutLock, file.m_isLocked)
        || !WriteAll(file.m_descriptor, firstBytes, 0)) {
        const int error = errno;
        close(std::exchange(file.m_descriptor, -1));
        errno = error == EOPNOTSUPP || error == EINVAL ? EIO : error;
        return std::nullopt;
    }
    const int tries = digits.empty() ? kCreateTries : 1;
    for (int attempt = 0; attempt < tries; ++attempt) {
        file.m_path = base + std::string(prefix) + DigitsOrRandom(digits) + std::string(suffix);
        if (!FileFaults::MayTakeStep())
            break;
        if (FileCalls::LinkDescriptor(file.m_descriptor, file.m_path.c_str()) == 0) {
            NoteHeld(file.m_descriptor, true);
            return file;
        }
        if (errno != EEXIST)
            break;
    }
    const int error = errno;
    close(std::exchange(file.m_descriptor, -1));
    // A file system that cannot give an unnamed file a name makes it with one (Create).
    errno = IsNoLinksError(error) ? EOPNOTSUPP : error == EOPNOTSUPP || error == EINVAL ? EIO : error;
    return std::nullopt;
}

std::optional<MLockedFile> MLockedFile::TakeAbandoned(const std::string& path)
{
    if (IsHeldHere(path))
        return std::nullopt;
    MLockedFile file;
    if (TryLockPath(path, file.m_descriptor) != true)
        return std::nullopt;
    file.m_path = path;
    file.m_isLocked = true;
    NoteHeld(file.m_descriptor, true);
    return file;
}

std::optional<MLockedFile> MLockedFile::TakeUnlocked(const std::string& path)
{
    if (IsHeldHere(path))
        return std::nullopt;
    MLockedFile file;
    file.m_descriptor = OpenForLocking(path);
    if (file.m_descriptor < 0)
        return std::nullopt;
    // Where a lock can be had after all, or somebody holds it, the lock alone decides.
    if (!IsOwnFile(file.m_descriptor, path) || Flock(file.m_descriptor, LOCK_EX | LOCK_NB) == 0
        || !IsNoLocksError(errno) || !NamesDescriptor(path, file.m_descriptor)) {
        close(std::exchange(file.m_descriptor, -1));
        return std::nullopt;
    }
    file.m_path = path;
    NoteHeld(file.m_descriptor, true);
    return file;
}

bool MLockedFile::IsHeldHere(const std::string& path)
{
    struct stat status = {};
    if (lstat(path.c_str(), &status) != 0)
        return false;
    const std::scoped_lock lock(g_heldMutex);
    return g_held.contains(KeyOf(status));
}

bool MLockedFile::Rewrite(std::string_view bytes)
{
    // Written over the old bytes and only then cut to length, the file names at no moment less than both
    // texts do, and its first line, which both share, is never gone, also on a full disk.
    return IsHeld() && WriteAll(m_descriptor, bytes, 0) && FileFaults::MayTakeStep()
           && ftruncate(m_descriptor, static_cast<off_t>(bytes.size())) == 0;
}

bool MLockedFile::Sync() const
{
    return IsHeld() && SyncDescriptor(m_descriptor);
}

bool MLockedFile::Append(std::string_view bytes)
{
    struct stat status = {};
    return IsHeld() && fstat(m_descriptor, &status) == 0 && WriteAll(m_descriptor, bytes, status.st_size);
}

std::optional<std::string> MLockedFile::ReadAll() const
{
    return IsHeld() ? ReadDescriptor(m_descriptor) : std::nullopt;
}

std::optional<MBoundedText> MLockedFile::ReadWithin(const MLineBounds& bounds) const
{
    return IsHeld() ? ReadWithinBounds(m_descriptor, bounds) : std::nullopt;
}

void MLockedFile::Remove()
{
    // Its name, of random digits, is its own, and the lock keeps every other process of the program off
    // it: it goes in one step, so that no second name of it is ever left behind.
    if (IsHeld() && NamesDescriptor(m_path, m_descriptor) && FileFaults::MayRemove())
        unlink(m_path.c_str());
    Release();
}

void MLockedFile::Release()
{
    if (!IsHeld())
        return;
    NoteHeld(m_descriptor, false);
    close(std::exchange(m_descriptor, -1));
    m_isLocked = false;
}

bool MoveToFreeName(const std::string& from, const std::string& to, NameRivals rivals)
{
    return FileFaults::MayTakeStep() && RenameIfFree(from, to, rivals);
}
