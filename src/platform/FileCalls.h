#pragma once

#include <sys/types.h>

/// The calls of the file layer that not every file system offers: renaming only into a free name, second
/// links, files without a name, and modes. FAT and exFAT (also through FUSE), NTFS mounted for everybody
/// and some network shares lack some or all of them. Every use in the program goes through here, so that
/// the tests can make any folder behave as one of such a file system (FileFaults::ActAsLacking). Each
/// returns as the system call does: -1 with errno set on failure.
namespace FileCalls {

/// renameat2() with RENAME_NOREPLACE.
int RenameNoReplace(const char* from, const char* to);
/// link().
int Link(const char* existing, const char* name);
/// Gives the open file, which may have no name yet (O_TMPFILE), the name.
int LinkDescriptor(int descriptor, const char* name);
/// open() of a file without a name in the folder (O_TMPFILE), with these further flags.
int OpenUnnamed(const char* folder, int flags, mode_t mode);
/// open() with O_CREAT. Where modes are not kept, a file that it makes has every right.
int OpenOrMake(const char* path, int flags, mode_t mode);
/// fchmod() and chmod(): where modes are not kept, they change nothing and succeed.
int ChangeMode(int descriptor, mode_t mode);
int ChangeModeOf(const char* path, mode_t mode);

} // namespace FileCalls
