#pragma once

#include "platform/FileDigest.h"
#include "platform/FileSystem.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class MFilePlacer;

enum class FileMode {
    Closed = 0,
    Read = 1,
    /// Replaces the file as a whole. The bytes go to a temporary file in the same folder, and only a
    /// successful Close() syncs that file and renames it into place. This is how everything is saved.
    Write = 2,
    /// In place; creates the file when it is missing.
    ReadWrite = 3,
    Append = 4,
    /// Creates or empties the file in place and never syncs. For files in the scratch folder only.
    Scratch = 5,
};

/// A buffered file with 64-bit offsets. A write error is remembered until the file is closed, so a writer
/// that misses one still learns of it from Close().
class MFile {
public:
    MFile() = default;
    MFile(const MFile&) = delete;
    MFile& operator=(const MFile&) = delete;
    ~MFile();

    [[nodiscard]] bool Open(const std::string& path, FileMode mode);
    [[nodiscard]] bool IsOpen() const { return m_descriptor >= 0; }

    /// Both return the number of bytes moved.
    size_t Read(void* buffer, size_t size);
    size_t Write(const void* buffer, size_t size);

    bool Seek(int64_t position);
    [[nodiscard]] int64_t Tell() const { return m_position; }
    [[nodiscard]] int64_t GetLength() const { return m_length; }

    [[nodiscard]] bool Flush();
    /// False when any write since Open() failed; a file being replaced is then left as it was.
    [[nodiscard]] bool Close();
    /// Closes without replacing anything. The destructor does the same.
    void Abandon();

    /// Makes Close() keep the replaced file under this name.
    void KeepPreviousAs(std::string backupPath) { m_backupPath = std::move(backupPath); }
    /// Makes Close() put the file in place only where no file has its name; Close() fails with EEXIST where
    /// one has, also one that appeared meanwhile.
    void MustBeNew() { m_mustBeNew = true; }
    /// Makes Close() skip the sync. For writers of hundreds of new files, who call SyncFolder() once.
    void DeferSync() { m_sync = false; }
    /// Makes Close() hand the written, synced file to `placer` before it takes its name, and name it only
    /// when the placer agrees. Nothing changes without one. After Open() for writing.
    void PlaceThrough(MFilePlacer* placer) { m_placer = placer; }

private:
    bool OpenReplacement(const std::string& path);
    bool OpenUnnamed();
    bool OpenNamedTemporary();
    /// Gives the unnamed file its temporary name once it is written and synced.
    bool NameUnnamed();
    /// Takes note of the temporary name of the file that is open, and which file it names.
    void SetTemporaryPath(const std::string& path);
    /// Removes the temporary name while it still names the file that this one wrote, and forgets it.
    void RemoveTemporaryName();
    bool FillBuffer();
    bool WriteAt(const void* buffer, size_t size, int64_t position);
    /// Tells the placer of the written, synced file, before the file has a name.
    bool NotePlacement();
    bool Replace();
    void NoteWritten();
    /// Links the written file to its name where that is free.
    bool PlaceNew();
    /// Notes why a step of changing the file failed; always false.
    bool Fail(const std::string& path, int error);

    int m_descriptor = -1;
    FileMode m_mode = FileMode::Closed;
    int64_t m_position = 0;
    int64_t m_length = 0;
    bool m_failed = false;
    bool m_sync = true;
    /// The replacement has no name in the folder yet.
    bool m_isUnnamed = false;
    bool m_mustBeNew = false;
    MFilePlacer* m_placer = nullptr;
    /// The file that is replaced as the placer was told of it, and where the placer keeps it meanwhile.
    std::optional<MFileStamp> m_previous;
    std::string m_aside;
    /// The written file and what it holds, noted once it has its name, for the save that replaces it next.
    MFileVersionSeen m_written;
    bool m_isWrittenKnown = false;

    /// Mirrors the file from m_bufferStart for m_bufferUsed bytes.
    std::vector<std::byte> m_buffer;
    int64_t m_bufferStart = 0;
    size_t m_bufferUsed = 0;
    bool m_bufferDirty = false;

    /// That of the file to be replaced when saving.
    std::string m_path;
    std::string m_targetPath;
    std::string m_temporaryPath;
    /// The file that this one wrote under m_temporaryPath: its device and inode.
    uint64_t m_temporaryDevice = 0;
    uint64_t m_temporaryInode = 0;
    std::string m_backupPath;
    /// The access rights that the file being saved gets once it is whole: the replaced file's, or for a new
    /// one those that the umask leaves. Until then only its owner may read or write it.
    unsigned m_finalMode = 0;
};
