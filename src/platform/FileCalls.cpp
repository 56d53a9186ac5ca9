#include "platform/FileCalls.h"

#include "platform/MFileFaults.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum Lack : unsigned {
    kRenameNoReplace = 1U << 0U,
    kLinks = 1U << 1U,
    kUnnamedFiles = 1U << 2U,
    kModes = 1U << 3U,
};

std::atomic<unsigned> g_lacking{0};

bool Lacks(Lack lack)
{
    return (g_lacking.load() & lack) != 0;
}

int Refuse(int error)
{
    errno = error;
    return -1;
}

/// What a file system that keeps no modes shows for every file.
constexpr mode_t kEveryRight = 0777;

/// A new file of a file system that keeps no modes has them all, whatever was asked for.
int GiveEveryRight(int descriptor)
{
    if (descriptor >= 0 && Lacks(kModes))
        static_cast<void>(fchmod(descriptor, kEveryRight));
    return descriptor;
}

} // namespace

void FileFaults::ActAsLacking(const Lacking& lacking)
{
    g_lacking = (lacking.renameNoReplace ? kRenameNoReplace : 0U) | (lacking.links ? kLinks : 0U)
                | (lacking.unnamedFiles ? kUnnamedFiles : 0U) | (lacking.modes ? kModes : 0U);
}

int FileCalls::RenameNoReplace(const char* from, const char* to)
{
    // Where the file system does not know the flag, the call says that it is invalid.
    return Lacks(kRenameNoReplace) ? Refuse(EINVAL)
                                   : renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

int FileCalls::Link(const char* existing, const char* name)
{
    return Lacks(kLinks) ? Refuse(EPERM) : link(existing, name);
}

int FileCalls::LinkDescriptor(int descriptor, const char* name)
{
    if (Lacks(kLinks))
        return Refuse(EPERM);
    const std::string self = "/proc/self/fd/" + std::to_string(descriptor);
    return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name, AT_SYMLINK_FOLLOW);
}

int FileCalls::OpenUnnamed(const char* folder, int flags, mode_t mode)
{
    return Lacks(kUnnamedFiles) ? Refuse(EOPNOTSUPP) : GiveEveryRight(open(folder, flags | O_TMPFILE, mode));
}

int FileCalls::OpenOrMake(const char* path, int flags, mode_t mode)
{
    return GiveEveryRight(open(path, flags | O_CREAT, mode));
}

int FileCalls::ChangeMode(int descriptor, mode_t mode)
{
    return Lacks(kModes) ? 0 : fchmod(descriptor, mode);
}

int FileCalls::ChangeModeOf(const char* path, mode_t mode)
{
    return Lacks(kModes) ? 0 : chmod(path, mode);
}
