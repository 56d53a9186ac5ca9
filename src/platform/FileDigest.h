#pragma once

#include "platform/FileSystem.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// What a file holds, in 128 bits (XXH3, from libxxhash): two files with the same digest hold the same bytes,
/// wherever they lie. A file copied into another folder or onto another disc keeps its digest, where its
/// stamp (MFileStamp) is lost.
struct MFileDigest {
    uint64_t high = 0;
    uint64_t low = 0;

    bool operator==(const MFileDigest&) const = default;

    /// Thirty-two lower-case hexadecimal digits.
    [[nodiscard]] std::string ToText() const;
    /// Nothing unless the text is exactly such digits.
    [[nodiscard]] static std::optional<MFileDigest> FromText(std::string_view text);
};

/// The digest of bytes in memory.
[[nodiscard]] MFileDigest DigestOfBytes(std::string_view bytes);

/// The digest of all that the open file holds, read from its start; nothing when it cannot be read whole.
[[nodiscard]] std::optional<MFileDigest> DigestOfDescriptor(int descriptor);

/// A plain file (never what a link leads to) and what it holds, taken together: the stamp is that of the
/// bytes that the digest was made of.
struct MFileVersionSeen {
    MFileStamp stamp;
    MFileDigest digest;
};
/// Nothing for anything but a plain file, and for one that cannot be read or that changed while it was read.
/// A version that this process wrote or read through here before is not read again (NoteDigest).
[[nodiscard]] std::optional<MFileVersionSeen> DigestOfPlainFile(const std::string& path);

/// The stamp of the open file.
[[nodiscard]] std::optional<MFileStamp> StampOfOpenFile(int descriptor);

/// Remembers what the file at the path holds while it is the version of that stamp, as its writer knows it,
/// so that it need not be read back.
void NoteDigest(const std::string& path, const MFileStamp& stamp, const MFileDigest& digest);
