#pragma once

/// Lets a test find out what the program leaves behind when the disk fills up or the program dies half way.
/// Every call of the platform layer that changes the disk is a step: creating, writing, syncing, linking,
/// renaming and removing files, records and journals. Off until a test arms it; nothing in the program does.
namespace FileFaults {

enum class Action {
    /// The step and every one after it fail with ENOSPC, as on a full disk.
    Fail,
    /// The process is killed with SIGKILL instead of taking the step.
    Kill,
    /// The process stops (SIGSTOP) before it takes the step, and takes it and every one after it once it
    /// is continued, as a window that the system holds up half way through a save.
    Stop,
    /// That step throws std::bad_alloc instead of being taken, as when memory runs out there; the steps
    /// after it are taken. Removals never throw, as they run while such an exception unwinds.
    ThrowOutOfMemory,
    /// The same with std::runtime_error, for any other exception.
    ThrowError,
};

/// Counts the steps from now on, and does the action at the step with this number (from 1). With 0 it only
/// counts.
void Arm(int step, Action action = Action::Fail);
void Disarm();
/// The steps counted since the last Arm().
[[nodiscard]] int CountedSteps();

/// Asked before each step: false when the armed fault strikes it, with errno set to ENOSPC.
[[nodiscard]] bool MayTakeStep();
/// Asked before removing a file, which a full disk does not refuse: a step that may be killed, never failed.
[[nodiscard]] bool MayRemove();

/// While set, every advisory lock (flock) fails with ENOLCK, as in a folder of a network share that has no
/// lock service. Independent of Arm(), and not a step; a child made by fork() keeps the setting.
void FailLocks(bool fail);
/// Asked before taking an advisory lock: false, with errno set to ENOLCK, while FailLocks() is set.
[[nodiscard]] bool MayLock();
/// Counts the syncs of files and folders from now on (each is a step too), and makes the one with this
/// number (from 1) fail with `error`, as a disc that reports EIO or ENOSPC when it is asked to keep what
/// was written, or a file system that offers no sync (EINVAL). With `everyAfter`, every sync after it fails
/// the same way. With 0 it only counts. Disarm() ends it too.
void ArmSync(int sync, int error, bool everyAfter = false);
/// The syncs counted since the last ArmSync().
[[nodiscard]] int CountedSyncs();
/// Asked before each sync, after MayTakeStep(): false, with errno set, when the armed sync fault strikes.
[[nodiscard]] bool MaySync();

/// What the file system of every folder lacks, as FAT and exFAT (also through FUSE), NTFS mounted for
/// everybody and some network shares do: the calls that need it (FileCalls.h) then fail, or do nothing, as
/// there. Independent of Arm(), and not steps; a child made by fork() keeps the setting.
struct Lacking {
    /// renameat2() with RENAME_NOREPLACE fails with EINVAL.
    bool renameNoReplace = false;
    /// Second links: link() and linkat() fail with EPERM.
    bool links = false;
    /// Files without a name: open() with O_TMPFILE fails with EOPNOTSUPP.
    bool unnamedFiles = false;
    /// Modes: every file that the program makes has the mode 0777, and chmod() changes nothing and
    /// succeeds, as on a disc mounted with umask=000.
    bool modes = false;
};
void ActAsLacking(const Lacking& lacking);

} // namespace FileFaults
