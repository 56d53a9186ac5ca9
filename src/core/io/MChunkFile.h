#pragma once

#include "core/io/MChunkIndex.h"
#include "core/io/MFileStream.h"

/// A container file with a directory of its top-level chunks.
///
/// Opened for writing, it rewrites the container: chunks of the old file that are not written again are
/// carried over byte for byte. Only a successful Close() changes anything on disk; it keeps the old file
/// as GetBackupPath() names it.
class MChunkFile : public MFileStream {
public:
    /// Read or Write only.
    [[nodiscard]] bool Open(const MPathName& path, FileMode mode) override;
    bool Close() override;

    /// The next top-level chunk with the wanted tag and version byte; moves the stream to its body.
    const MChunkHeader* FindChunk(const MChunkHeader& wanted, const MChunkHeader* after = nullptr);
    /// The chunk behind `after`, or the first; moves the stream to its body.
    const MChunkHeader* NextChunk(const MChunkHeader* after = nullptr);
    [[nodiscard]] const MChunkIndex& GetDirectory() const { return m_directory; }

    /// Starts a top-level chunk in place of the first old one of its tag and version byte.
    [[nodiscard]] bool BeginChunk(MChunkHeader& header);
    [[nodiscard]] bool EndChunk(MChunkHeader& header) { return header.Close(*this); }

protected:
    /// Where the old file is kept: by default under the extension ".bak".
    [[nodiscard]] virtual MPathName GetBackupPath(const MPathName& path) const;

private:
    void ReadDirectory(MFileStream& source);
    bool BeginRewrite(const MPathName& path);
    bool CarryOverChunks();

    MChunkIndex m_directory;
    MFileStream m_previous;
    std::vector<MChunkHeader> m_notRewritten;
};
