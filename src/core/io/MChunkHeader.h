#pragma once

#include <array>
#include <cstdint>
#include <string_view>

class MFileStream;

/// Up to six ASCII characters, padded with zero bytes.
class MChunkTag {
public:
    static constexpr size_t kSize = 6;

    constexpr MChunkTag() = default;
    constexpr MChunkTag(const char* text)
    {
        for (size_t i = 0; i < kSize && text[i] != '\0'; ++i)
            m_characters[i] = text[i];
    }

    [[nodiscard]] constexpr bool IsEmpty() const { return m_characters[0] == '\0'; }
    /// Not empty, and printable ASCII up to its padding: what every writer stores.
    [[nodiscard]] bool IsText() const;
    [[nodiscard]] std::string_view GetText() const { return m_characters.data(); }
    bool operator==(const MChunkTag&) const = default;

    [[nodiscard]] bool WriteTo(MFileStream& stream) const;
    [[nodiscard]] bool ReadFrom(MFileStream& stream);

private:
    std::array<char, kSize + 1> m_characters{};
};

struct MChunkVersion {
    uint8_t version = 2;
    uint8_t subversion = 1;

    bool operator==(const MChunkVersion&) const = default;
};

/// Starts every container file; it has no body.
inline constexpr MChunkTag kContainerTag = "KVTCOM";
/// Holds the fields of a class or block.
inline constexpr MChunkTag kDataTag = "DATA";
inline constexpr MChunkTag kIdTag = "MUID";

/// The 12 bytes in front of a chunk (tag, version, subversion, body length), and where they stand.
class MChunkHeader {
public:
    static constexpr int64_t kSize = 12;

    MChunkHeader() = default;
    MChunkHeader(MChunkTag tag, MChunkVersion version = {}) { Set(tag, version); }

    void Set(MChunkTag tag, MChunkVersion version = {});
    /// The marker of planning files, version 2.0.
    void SetContainer() { Set(kContainerTag, {2, 0}); }
    /// Same tag and same version byte.
    [[nodiscard]] bool Matches(const MChunkHeader& other) const;

    /// Opens the chunk at the stream's position.
    [[nodiscard]] bool Write(MFileStream& stream);
    /// Ends the chunk at the stream's position and patches its length. Chunks nest.
    [[nodiscard]] bool Close(MFileStream& stream);
    /// Leaves the stream at the body.
    [[nodiscard]] bool Read(MFileStream& stream);

    [[nodiscard]] const MChunkTag& GetTag() const { return m_tag; }
    [[nodiscard]] MChunkVersion GetVersions() const { return m_version; }
    [[nodiscard]] uint8_t GetVersion() const { return m_version.version; }
    [[nodiscard]] uint8_t GetSubversion() const { return m_version.subversion; }
    [[nodiscard]] uint32_t GetLength() const { return m_length; }
    [[nodiscard]] int64_t GetStart() const { return m_start; }
    [[nodiscard]] int64_t GetBody() const { return m_start + kSize; }
    [[nodiscard]] int64_t GetEnd() const { return GetBody() + m_length; }
    [[nodiscard]] bool IsMarker() const { return m_tag == kContainerTag; }
    /// False for the 12 bytes that a zero-filled tail, or other bytes where no chunk begins, make up. A
    /// scan ends there as at damage, so that such a stretch does not fill an index with empty entries.
    [[nodiscard]] bool HasTag() const { return m_tag.IsText(); }

private:
    MChunkTag m_tag;
    MChunkVersion m_version{1, 0};
    uint32_t m_length = 0;
    int64_t m_start = -1;
    bool m_closed = false;
};

/// Writes a whole chunk whose body `writeBody()` supplies.
template <class WriteBody>
[[nodiscard]] bool WriteChunk(MFileStream& stream, MChunkHeader header, WriteBody&& writeBody)
{
    return header.Write(stream) && writeBody() && header.Close(stream);
}
