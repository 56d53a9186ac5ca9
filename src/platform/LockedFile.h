#pragma once

#include "platform/FileSystem.h"

#include <optional>
#include <string>
#include <string_view>

/// The most that a text file of lines can hold and still be what its reader expects.
struct MLineBounds {
    /// In bytes, without the line feed.
    size_t longestLine = 0;
    size_t mostLines = 0;
    size_t mostBytes = 0;
};

/// What a read within bounds found.
struct MBoundedText {
    /// The whole file; where it went past a bound, its whole lines before the first that did.
    std::string text;
    bool isWithinBounds = true;
};

/// Reads the file open on the descriptor from its start, a block at a time, and stops at the first line, or
/// byte, past the bounds: a file far too long for what it should be costs no more than its bounds. A file
/// whose size is past them already is read no further than its first lines. Nothing when it cannot be read.
[[nodiscard]] std::optional<MBoundedText> ReadWithinBounds(int descriptor, const MLineBounds& bounds);

/// A small file that its process holds an advisory lock on (flock) for as long as it keeps it open, so that
/// another process can tell a file whose writer still runs from one whose writer has gone: the lock goes
/// with the process, however it ends, and holds across process-id namespaces and on network folders whose
/// file system passes locks on. The bytes are changed in place, so the lock stays on them.
///
/// Nothing is judged from a name, and where locks are kept, nothing from a process id either: a file is
/// abandoned only when its lock can be taken. Where the file system keeps none, a file may be kept unlocked
/// (WithoutLock::Allowed), and whoever reads it must tell from its text whether its writer has gone.
class MLockedFile {
public:
    MLockedFile() = default;
    MLockedFile(const MLockedFile&) = delete;
    MLockedFile& operator=(const MLockedFile&) = delete;
    MLockedFile(MLockedFile&& other) noexcept;
    MLockedFile& operator=(MLockedFile&& other) noexcept;
    /// Lets go of the lock and leaves the file.
    ~MLockedFile();

    /// Whether a file may be kept where the file system keeps no locks.
    enum class WithoutLock {
        Refused,
        /// The file is made and kept open all the same, unlocked (IsLocked() is false): what it proves then
        /// must be told from its text.
        Allowed,
    };

    /// Makes a new file in the folder, named `prefix`, 16 hexadecimal digits and `suffix`, that holds
    /// `firstBytes` and that only its owner may read or write, and locks it. Where the file system can, the
    /// file is written and locked before it is named, so that it is never seen without them. Given `digits`,
    /// the name has those and no other: a file of that name stays and the call fails (EEXIST). Nothing, with
    /// errno set, when the folder cannot be written or, unless allowed, the file system keeps no locks.
    [[nodiscard]] static std::optional<MLockedFile> Create(const std::string& folder, std::string_view prefix,
                                                           std::string_view suffix,
                                                           std::string_view firstBytes = {},
                                                           WithoutLock withoutLock = WithoutLock::Refused,
                                                           std::string_view digits = {});
    /// Locks a file whose writer has gone. Nothing while another process, or another holder in this one,
    /// holds it, when its lock cannot be tested, and for a file that is not this program's own (IsOwnFile).
    [[nodiscard]] static std::optional<MLockedFile> TakeAbandoned(const std::string& path);

    /// Where the file system keeps no locks, opens a file of this program's own (IsOwnFile) whose writer has
    /// been shown otherwise to have gone, without a lock. Nothing for a file that this process holds, and
    /// where the file system keeps locks after all: then only TakeAbandoned() may take it.
    [[nodiscard]] static std::optional<MLockedFile> TakeUnlocked(const std::string& path);

    [[nodiscard]] const std::string& GetPath() const { return m_path; }
    /// Open, and locked unless the file system keeps no locks.
    [[nodiscard]] bool IsHeld() const { return m_descriptor >= 0; }
    /// Held, and locked: other processes can tell that its writer runs.
    [[nodiscard]] bool IsLocked() const { return IsHeld() && m_isLocked; }

    /// Replaces the bytes: writes them over the old ones, then cuts the file to their length. A process that
    /// dies half way leaves the new bytes followed by what is left of the old ones beyond them.
    [[nodiscard]] bool Rewrite(std::string_view bytes);
    /// Brings the bytes to the disk.
    [[nodiscard]] bool Sync() const;
    /// Adds bytes at the end.
    [[nodiscard]] bool Append(std::string_view bytes);
    [[nodiscard]] std::optional<std::string> ReadAll() const;
    /// The bytes, up to the first that goes past the bounds (ReadWithinBounds).
    [[nodiscard]] std::optional<MBoundedText> ReadWithin(const MLineBounds& bounds) const;

    /// Removes the file while it is still locked, so that nobody takes it for an abandoned one, and lets go.
    void Remove();
    /// Lets go of the lock and leaves the file.
    void Release();

    /// True when this process holds that file through an MLockedFile. Such a file is never abandoned, even
    /// where the file system gives the locks of one process to all of its descriptors.
    [[nodiscard]] static bool IsHeldHere(const std::string& path);

private:
    static std::optional<MLockedFile> CreateNamedAtOnce(const std::string& base, std::string_view prefix,
                                                        std::string_view suffix, std::string_view firstBytes,
                                                        WithoutLock withoutLock, std::string_view digits);

    int m_descriptor = -1;
    bool m_isLocked = false;
    std::string m_path;
};

/// Who besides its owner may write a file that counts as this program's own.
enum class OtherWriters { Refused, Allowed };

/// Whether the file open on the descriptor counts as one that this program made for the user who runs it: a
/// plain file, not a link, owned by that user, and, unless others are allowed, writable by nobody else. In a
/// folder that others may write into, only such a file proves anything and only such a file is removed. The
/// open file is judged, not its name, so that a file put in its place meanwhile cannot pass for it. `path`
/// is where it was opened: where the file system of that folder keeps no modes (KeepsModes), a mode that
/// lets others write proves nothing, and the owner alone decides.
[[nodiscard]] bool IsOwnFile(int descriptor, const std::string& path,
                             OtherWriters others = OtherWriters::Refused);
/// Whether the file system of the folder, that of the device, keeps the modes that its files are given, as
/// one mounted with umask=000 (FAT, exFAT, NTFS), which shows every file with every right, does not. Told by
/// a file made private there for a moment; true where that cannot be told.
[[nodiscard]] bool KeepsModes(const std::string& folder, uint64_t device);
/// The bytes of the file at the path when it counts as this program's own (IsOwnFile); nothing otherwise.
[[nodiscard]] std::optional<std::string> ReadOwnFile(const std::string& path);
/// Makes a new file at the path, open for reading and writing, that only its owner may read or write
/// whatever the umask and the folder; -1, with errno set, when it exists or cannot be made.
[[nodiscard]] int CreatePrivateFile(const std::string& path);

/// flock() itself, which the tests can make fail as where the file system keeps no locks (MFileFaults.h).
[[nodiscard]] int Flock(int descriptor, int operation);
/// Whether a failed flock() says that the file system keeps no locks (a network share without a lock
/// service), rather than that somebody holds the lock.
[[nodiscard]] bool IsNoLocksError(int error);

/// Takes an advisory lock on an open descriptor, waiting for a holder that only looks at the file. False
/// when the file system keeps no locks.
bool LockDescriptor(int descriptor);
/// Whether the lock of the file at the path can be taken now: then nobody holds it. Nothing when that cannot
/// be told, and for a file that is not this program's own (IsOwnFile). On success the lock is held through
/// `descriptor`, which the caller closes. `others` as for IsOwnFile.
[[nodiscard]] std::optional<bool> TryLockPath(const std::string& path, int& descriptor,
                                              OtherWriters others = OtherWriters::Refused);

/// Whether nobody holds the lock of the file now; nothing when that cannot be told.
[[nodiscard]] std::optional<bool> IsLockFree(const std::string& path);

/// The file at the path itself, not what a symbolic link points to. Nothing for anything but a plain file.
[[nodiscard]] std::optional<MFileStamp> StampOfPlainFile(const std::string& path);

/// Who besides the caller may give a name of the folder to a file meanwhile.
enum class NameRivals {
    /// Anybody: the name is taken only in one step that fails where it is not free, or through a second link.
    Anyone,
    /// Only programs other than this one: the caller holds the folder's lock exclusively, or the name is one
    /// that no other window gives to any file. Where the file system can neither rename only into a free name
    /// nor keep a second link (FAT, exFAT), a look followed by a plain rename does it then.
    OutsideTheProgram,
};

/// Gives the file the new name only while nothing has that name: a file that somebody put there stays. False,
/// with errno set, otherwise.
bool MoveToFreeName(const std::string& from, const std::string& to, NameRivals rivals = NameRivals::Anyone);
/// Whether a failed link() says that the file system keeps no second links (FAT, exFAT).
[[nodiscard]] bool IsNoLinksError(int error);

/// Removes the plain file at the path only while it is the very file of that stamp and this user's own
/// (IsOwnFile, whoever else may write it). The file is first taken aside, in one step, under a hidden name of
/// the folder that follows from the stamp, and only there is it looked at again: a file that somebody put in
/// its place meanwhile is never the one removed, and goes back to its name. A removal of the same file that
/// was cut short (the process died with the file aside) is finished first. True when the file of the stamp
/// is gone.
bool RemoveFileIfStill(const std::string& path, const MFileStamp& stamp);
/// Whether a removal of the file of the path and stamp was cut short, with a file still aside: what proved
/// the file may then prove the aside too, though nothing has the name any more.
[[nodiscard]] bool IsRemovalCutShort(const std::string& path, const MFileStamp& stamp);
