/*
 * Answers questions about paths, lists and makes folders, syncs, and reads or writes small files
 * whole, reporting failure as false, zero, an empty list or nothing. The syncs share one rule:
 * what the file system does not offer counts as done, while a refusal is noted in FileFailures
 * with errno kept. ReadWholeFile and WriteWholeFile go through MFile; ReadFileStart and
 * CreateNewFile work on descriptors of their own. The syncs and CreateNewFile ask FileFaults
 * before they act, and a step that it denies is handled as a failed one.
 */
#include "platform/FileSystem.h"

#include "platform/FileFailures.h"
#include "platform/MFile.h"
#include "platform/MFileFaults.h"
#include "platform/TextEncoding.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace fs = std::filesystem;

bool IsFile(const std::string& path)
{
    // With an error code given, a path that cannot be looked up is simply no file instead of an
    // exception. Links are followed.
    std::error_code error;
    return fs::is_regular_file(path, error);
}

bool IsFolder(const std::string& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

bool IsWritableFolder(const std::string& path)
{
    // Making a name in a folder takes the right to search it (X_OK) as well as the right to write.
    return IsFolder(path) && access(path.c_str(), W_OK | X_OK) == 0;
}

bool IsReadOnlyFile(const std::string& path)
{
    // Without IsFile a missing path would count as read-only, since access() fails for it too.
    return IsFile(path) && access(path.c_str(), W_OK) != 0;
}

bool MakeFileWritable(const std::string& path)
{
    std::error_code error;
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, error);
    // Asked anew rather than read from `error`: a user who does not own the file cannot change its
    // mode, yet may have the right to write through its group.
    return access(path.c_str(), W_OK) == 0;
}

bool IsSameFile(const std::string& first, const std::string& second)
{
    std::error_code error;
    return fs::equivalent(first, second, error);
}

std::vector<std::string> ListFolder(const std::string& folder)
{
    // Read with readdir: the library's directory iterator ends the program when an allocation of its own
    // fails, where this throws std::bad_alloc as anything else does.
    std::vector<std::string> names;
    // The pointer closes the listing also when adding a name throws. An empty path means the
    // current folder.
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(folder.empty() ? "." : folder.c_str()),
                                                      closedir);
    if (!listing)
        return names;
    while (const dirent* entry = readdir(listing.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> FindNameIgnoringCase(const std::string& folder, const std::string& name)
{
    // The exact name wins even when other spellings stand beside it, and spares reading the
    // folder.
    if (access((fs::path(folder) / name).c_str(), F_OK) == 0)
        return name;

    std::vector<std::string> matches = ListFolder(folder);
    std::erase_if(matches, [&](const std::string& other) { return !EqualsIgnoringCase(other, name); });
    // Two candidates, such as "A.png" and "a.PNG" for "a.png", are ambiguous and give nothing.
    return matches.size() == 1 ? std::optional(matches.front()) : std::nullopt;
}

bool CreateFolders(const std::string& path)
{
    std::error_code error;
    fs::create_directories(path, error);
    // The folder itself is asked, as create_directories() also returns false when there was
    // nothing to make.
    if (IsFolder(path))
        return true;
    // What stands in the way is a file, which is no reason that a user would understand as "File exists".
    FileFailures::NoteSave(path, !error || error == std::errc::file_exists ? ENOTDIR : error.value());
    return false;
}

bool IsSyncUnoffered(int error)
{
    // ENOTSUP is EOPNOTSUPP here.
    return error == EINVAL || error == EOPNOTSUPP;
}

namespace {

/// A folder opened to be synced; -1 where it cannot be, with errno set. A folder that this user may write
/// into but not read cannot be opened for a sync: that is a sync that is not offered to this user.
int OpenFolderToSync(const std::string& path, bool& isOffered)
{
    const int folder = open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    isOffered = folder >= 0 || (errno != EACCES && errno != EPERM);
    return folder;
}

/// Always false, for the sync that the disc refused with `error`; errno stays `error`.
bool NoteRefusal(int error)
{
    FileFailures::NoteRefusedSync(error);
    errno = error;
    return false;
}

/// Runs `sync` on the open folder through the fault hooks, and keeps errno of a failure past close().
template <class Sync>
bool SyncOpenFolder(const std::string& path, Sync sync)
{
    bool isOffered = true;
    const int folder = OpenFolderToSync(path, isOffered);
    // A folder that cannot be opened for another reason, such as ENOENT, gives false without being
    // counted as a refused sync, since none was tried.
    if (folder < 0)
        return !isOffered;
    const bool synced = FileFaults::MayTakeStep() && FileFaults::MaySync() && sync(folder) == 0;
    const int error = errno;
    close(folder);
    errno = error;
    // The order matters: after a success `error` may be left from an earlier call, so it is looked
    // at only when the sync failed.
    return synced || IsSyncUnoffered(error) || NoteRefusal(error);
}

} // namespace

bool SyncFolder(const std::string& path)
{
    // syncfs() writes out the whole file system that holds the folder, so nothing below it has to
    // be walked.
    return SyncOpenFolder(path, [](int folder) { return syncfs(folder); });
}

bool SyncFolderNames(const std::string& folder)
{
    // fsync() on a folder covers its entries, not the bytes of the files that they name.
    return SyncOpenFolder(folder, [](int descriptor) { return fsync(descriptor); });
}

bool SyncDescriptor(int descriptor)
{
    return (FileFaults::MayTakeStep() && FileFaults::MaySync() && fsync(descriptor) == 0)
           || IsSyncUnoffered(errno) || NoteRefusal(errno);
}

std::optional<std::string> ReadWholeFile(const std::string& path)
{
    MFile file;
    if (!file.Open(path, FileMode::Read))
        return std::nullopt;
    std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
    // A file that gives fewer bytes than its length promised counts as unreadable and is not
    // returned cut short.
    if (file.Read(bytes.data(), bytes.size()) != bytes.size())
        return std::nullopt;
    return bytes;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes, MFilePlacer* placer)
{
    MFile file;
    if (!file.Open(path, FileMode::Write))
        return false;
    file.PlaceThrough(placer);
    // Close() is reached only after a full write, and its own failure fails the whole call.
    return file.Write(bytes.data(), bytes.size()) == bytes.size() && file.Close();
}

uint64_t FreeDiskBytes(const std::string& path)
{
    std::error_code error;
    // Climbs until a place answers: for /a/b/c where only /a exists, it asks /a/b/c, then /a/b,
    // then /a.
    for (fs::path place = fs::absolute(path.empty() ? "." : path, error);; place = place.parent_path()) {
        struct statvfs disk = {};
        if (statvfs(place.c_str(), &disk) == 0)
            return uint64_t{disk.f_bavail} * disk.f_frsize;
        // The root is its own parent, so without this check the loop would never end there.
        if (!place.has_relative_path())
            return 0;
    }
}

std::optional<MFileStamp> StampOf(const std::string& path)
{
    struct stat status = {};
    // stat() follows a link, so the stamp is that of the file it leads to.
    if (stat(path.c_str(), &status) != 0)
        return std::nullopt;
    constexpr int64_t kNanoseconds = 1'000'000'000;
    // The time becomes a single number: 2 seconds and 5 nanoseconds give 2000000005.
    return MFileStamp{.device = status.st_dev,
                      .inode = status.st_ino,
                      .size = status.st_size,
                      .modified = status.st_mtim.tv_sec * kNanoseconds + status.st_mtim.tv_nsec};
}

std::optional<std::string> ReadFileStart(const std::string& path, size_t count)
{
    // Without O_NONBLOCK a pipe would hang the reader.
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return std::nullopt;
    struct stat status = {};
    std::optional<std::string> bytes;
    // The open descriptor is checked, not the path, so the file found to be plain is the one that
    // is read.
    if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
        bytes.emplace(count, '\0');
        size_t done = 0;
        while (done < count) {
            // pread() may give less than was asked, so each turn goes on at `done`. With a count
            // of 10 and a file of 4 bytes, the second turn reads 0 and the text is cut to 4.
            const ssize_t read =
                pread(descriptor, bytes->data() + done, count - done, static_cast<off_t>(done));
            if (read > 0)
                done += static_cast<size_t>(read);
            else if (read == 0 || errno != EINTR)
                break;
        }
        bytes->resize(done);
    }
    close(descriptor);
    return bytes;
}

bool CreateNewFile(const std::string& path, std::string_view bytes)
{
    // O_EXCL makes the open fail where the name is taken, even by a dangling link, and leaves what
    // is there untouched.
    const int descriptor =
        FileFaults::MayTakeStep() ? open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666) : -1;
    if (descriptor < 0)
        return false;
    bool written = true;
    for (size_t done = 0; written && done < bytes.size();) {
        const ssize_t count =
            FileFaults::MayTakeStep() ? write(descriptor, bytes.data() + done, bytes.size() - done) : -1;
        // A partial write goes on from `done` and an interrupted one is tried again; a count of 0
        // is a failure, so that the loop cannot spin.
        written = count > 0 || (count < 0 && errno == EINTR);
        done += count > 0 ? static_cast<size_t>(count) : 0;
    }
    close(descriptor);
    // This point is reached only when the open above made the file, so a file that stood there
    // before is not what gets removed.
    if (!written && FileFaults::MayRemove())
        unlink(path.c_str());
    return written;
}
