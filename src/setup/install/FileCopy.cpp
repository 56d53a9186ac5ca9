#include "setup/install/FileCopy.h"

#include "core/feedback/Messages.h"
#include "core/io/MFileStream.h"
#include "setup/install/Monitor.h"

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using FileStatus = struct stat;

CopyResult CopyLink(const std::string& source, const std::string& copy)
{
    std::error_code error;
    std::filesystem::copy_symlink(source, copy, error);
    return error ? CopyResult::NoTarget : CopyResult::Done;
}

CopyResult CopyBytes(const MPathName& source, mode_t sourceMode, const std::string& copy)
{
    MFileStream input;
    MFileStream output;
    if (!input.OpenRead(source))
        return CopyResult::NoSource;
    if (!output.OpenWrite(copy))
        return CopyResult::NoTarget;
    FileStatus made{};
    if (!output.CopyFrom(input) || !output.Close() || stat(copy.c_str(), &made) != 0)
        return CopyResult::Failed;

    // The copy of a private file stays private, but a read-only medium must not give read-only files.
    constexpr mode_t kExecute = S_IXUSR | S_IXGRP | S_IXOTH;
    const mode_t mode = (made.st_mode & sourceMode & ACCESSPERMS) | S_IWUSR | (sourceMode & kExecute);
    const bool usable = chmod(copy.c_str(), mode) == 0 || (sourceMode & kExecute) == 0;
    return usable ? CopyResult::Done : CopyResult::Failed;
}

void SetTimes(const std::string& path, const FileStatus& from)
{
    const timespec times[] = {from.st_atim, from.st_mtim};
    if (utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
        MONITOR_ADD_REPORT(false, "Setting file time");
}

CopyResult CopyThroughTemporary(const MPathName& source, const FileStatus& status, const MPathName& target)
{
    MPathName temporaryName;
    temporaryName.MakeTemporary(target.GetDirectory());
    const std::string temporary = temporaryName.GetFullPath();
    CopyResult result = S_ISLNK(status.st_mode) ? CopyLink(source.GetFullPath(), temporary)
                                                : CopyBytes(source, status.st_mode, temporary);
    if (result == CopyResult::Done) {
        SetTimes(temporary, status);
        if (rename(temporary.c_str(), target.GetFullPath().c_str()) == 0)
            return result;
        result = CopyResult::NoTarget;
    }
    const int error = errno;
    unlink(temporary.c_str());
    errno = error;
    return result;
}

} // namespace

bool IsCopyOntoItself(const MPathName& source, const MPathName& target)
{
    FileStatus replaced{};
    const auto isReplaced = [&](auto readStatus) {
        FileStatus status{};
        return readStatus(source.GetFullPath().c_str(), &status) == 0 && status.st_dev == replaced.st_dev
               && status.st_ino == replaced.st_ino;
    };
    return lstat(target.GetFullPath().c_str(), &replaced) == 0 && (isReplaced(lstat) || isReplaced(stat));
}

CopyResult CopyInstalledFile(const MPathName& source, const MPathName& target)
{
    FileStatus status{};
    if (lstat(source.GetFullPath().c_str(), &status) != 0) {
        const int error = errno;
        MONITOR_ADD_REPORT(false, "Requesting file time");
        errno = error;
        return CopyResult::NoSource;
    }
    if (IsCopyOntoItself(source, target)) {
        errno = EINVAL;
        return CopyResult::NoTarget;
    }

    const CopyResult result = CopyThroughTemporary(source, status, target);
    if (result == CopyResult::Done || result == CopyResult::Failed) {
        const int error = errno;
        MONITOR_ADD_REPORT(result == CopyResult::Done, "Copy file from [%s] to [%s]",
                           source.GetFullPath().c_str(), target.GetFullPath().c_str());
        errno = error;
    }
    return result;
}

bool RefuseSource(const std::string& path)
{
    Warnf("Could not open the source file '%s'.\nPlease verify whether the source directory is valid.",
          path.c_str());
    return false;
}

bool RefuseTarget(const std::string& path)
{
    Warnf("Could not open the target file '%s'.\nPlease verify whether the target directory is valid.",
          path.c_str());
    return false;
}
