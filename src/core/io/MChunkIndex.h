#pragma once

#include "core/io/MChunkHeader.h"

#include <vector>

class MPathName;

/// Which stored version bytes satisfy a search.
enum class VersionRule { Any = 0, AtMost = 1, Exact = 2 };

/// The headers of the chunks in a stretch of a stream. A scan ends, and marks the index damaged, at a chunk
/// that runs past the stretch or the stream, and at one without a tag; so an index never holds more entries
/// than its stretch has room for whole chunks.
class MChunkIndex {
public:
    static constexpr int64_t kNoLimit = -1;

    /// Indexes consecutive chunks from the stream's position, over `limit` bytes.
    void ScanLevel(MFileStream& stream, int64_t limit = kNoLimit);
    /// Indexes the sub-chunks of a chunk. False for one that cannot have any: flat, "DATA", or too short.
    [[nodiscard]] bool IndexBody(MFileStream& stream, const MChunkHeader& header);
    /// Indexes a byte range with everything nested in it.
    void ScanTree(MFileStream& stream, int64_t from, int64_t to = kNoLimit);

    /// The first entry behind `after` with the wanted tag and a fitting version byte; null when none.
    [[nodiscard]] const MChunkHeader* Find(const MChunkHeader& wanted, VersionRule rule = VersionRule::Exact,
                                           const MChunkHeader* after = nullptr) const;
    /// Like Find() with the exact version, and moves the stream to the entry's body.
    const MChunkHeader* FindNext(MFileStream& stream, const MChunkHeader& wanted,
                                 const MChunkHeader* after = nullptr) const;
    /// The entry behind `after`, or the first; moves the stream to its body.
    const MChunkHeader* NextEntry(MFileStream& stream, const MChunkHeader* after = nullptr) const;

    [[nodiscard]] const std::vector<MChunkHeader>& GetEntries() const { return m_entries; }
    /// True when the scan stopped at a cut or damaged chunk instead of at the end of its range.
    [[nodiscard]] bool IsDamaged() const { return m_damaged; }

    /// Converts an old container, whose top-level bodies are flat, by wrapping each in a "DATA" chunk. True
    /// when the file has the target version afterwards; otherwise it is unchanged.
    [[nodiscard]] static bool UpgradeFile(const MPathName& path, MChunkVersion target = {});

private:
    void Scan(MFileStream& stream, int64_t from, int64_t to, int levels);

    std::vector<MChunkHeader> m_entries;
    bool m_damaged = false;
};
