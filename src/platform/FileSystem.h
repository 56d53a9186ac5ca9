#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class MFilePlacer;

// Whole-file and folder operations on native paths. None of them throws.

[[nodiscard]] bool IsFile(const std::string& path);
[[nodiscard]] bool IsFolder(const std::string& path);
[[nodiscard]] bool IsWritableFolder(const std::string& path);
/// True for a file that exists and that this user may not write.
[[nodiscard]] bool IsReadOnlyFile(const std::string& path);
/// Gives the owner the right to write. True when this user may write the file afterwards.
[[nodiscard]] bool MakeFileWritable(const std::string& path);
/// True when both names exist and lead to one file.
[[nodiscard]] bool IsSameFile(const std::string& first, const std::string& second);

/// The names in a folder, sorted by their bytes; empty when it cannot be read.
[[nodiscard]] std::vector<std::string> ListFolder(const std::string& folder);
/// `name` when the folder holds it, else the only name that differs from it in case alone.
[[nodiscard]] std::optional<std::string> FindNameIgnoringCase(const std::string& folder,
                                                              const std::string& name);

/// True when the folder exists afterwards.
[[nodiscard]] bool CreateFolders(const std::string& path);
/// Brings everything written below the folder to the disk. True also where the file system offers no
/// sync (IsSyncUnoffered); false, with errno set, when the disc reported an error.
[[nodiscard]] bool SyncFolder(const std::string& path);
/// Brings the names of the folder to the disk: what was created, renamed, linked or removed there. As
/// SyncFolder, true where the file system offers no sync.
[[nodiscard]] bool SyncFolderNames(const std::string& folder);
/// Brings the bytes of the open file to the disk; as SyncFolder, true where the file system offers none.
[[nodiscard]] bool SyncDescriptor(int descriptor);
/// Whether a sync failed only as the file system offers none, which a save may pass by. Any other failure
/// (EIO, ENOSPC, EROFS of a file system that its journal's failure has made read-only, ...) means that the
/// disc may not keep what was written.
[[nodiscard]] bool IsSyncUnoffered(int error);

[[nodiscard]] std::optional<std::string> ReadWholeFile(const std::string& path);
/// The first bytes of a plain file, fewer when it is shorter. Nothing when it cannot be read, and for
/// anything but a plain file.
[[nodiscard]] std::optional<std::string> ReadFileStart(const std::string& path, size_t count);
/// Replaces the file atomically, through the placer where there is one (MFile::PlaceThrough).
[[nodiscard]] bool WriteWholeFile(const std::string& path, std::string_view bytes,
                                  MFilePlacer* placer = nullptr);

/// What tells one version of a file from the next: a save that replaces the file, or a write into it,
/// changes it; a change of its access rights does not.
struct MFileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    /// Nanoseconds since 1970.
    int64_t modified = 0;

    bool operator==(const MFileStamp&) const = default;
};
/// Nothing when the file does not exist.
[[nodiscard]] std::optional<MFileStamp> StampOf(const std::string& path);

/// Creates the file with these bytes, unless it exists. Not for saving: the bytes are not synced and a
/// failure may leave part of them.
[[nodiscard]] bool CreateNewFile(const std::string& path, std::string_view bytes);

/// Removes the hidden temporary files of saves into the folder whose process has gone, such as a save that
/// was killed half way. Another process's that still runs stay.
void RemoveAbandonedSaves(const std::string& folder);
/// The same for those whose process has gone and that `isProven` proves to be this program's by what they
/// hold, whatever their name carries (in a copy of a folder, a journal that names their bytes). It is given
/// the file, open and locked, so that what it reads is what goes.
void RemoveAbandonedSavesHolding(const std::string& folder,
                                 const std::function<bool(int descriptor)>& isProven);

/// The bytes available to this user on the disk of the path, or of its nearest existing ancestor.
[[nodiscard]] uint64_t FreeDiskBytes(const std::string& path);
