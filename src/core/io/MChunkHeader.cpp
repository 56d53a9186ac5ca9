/*
 * Writes, reads and patches the 12 bytes in front of a chunk. Write() stores a length of zero, as
 * the body's size is not known yet, and Close() goes back to fill it in. The stream must therefore
 * be able to seek back over what it has written.
 */
#include "core/io/MChunkHeader.h"

#include "core/io/MFileStream.h"

#include <algorithm>
#include <limits>

namespace {

// Six bytes of tag and two of version come before the length.
constexpr int64_t kLengthOffset = 8;

} // namespace

bool MChunkTag::IsText() const
{
    const std::string_view text = GetText();
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= ' ' && c <= '~'; });
}

bool MChunkTag::WriteTo(MFileStream& stream) const
{
    return stream.Write(m_characters.data(), kSize) == kSize;
}

bool MChunkTag::ReadFrom(MFileStream& stream)
{
    // The extra byte ends a tag that uses all six characters.
    char stored[kSize + 1] = {};
    const bool read = stream.Read(stored, kSize) == kSize;
    *this = MChunkTag(stored);
    return read;
}

void MChunkHeader::Set(MChunkTag tag, MChunkVersion version)
{
    m_tag = tag;
    m_version = version;
}

bool MChunkHeader::Matches(const MChunkHeader& other) const
{
    return m_tag == other.m_tag && GetVersion() == other.GetVersion();
}

bool MChunkHeader::Write(MFileStream& stream)
{
    m_start = stream.Tell();
    m_length = 0;
    m_closed = false;
    return stream.WriteValues(m_tag, m_version.version, m_version.subversion, m_length);
}

bool MChunkHeader::Close(MFileStream& stream)
{
    if (m_closed)
        return true;
    const int64_t length = stream.Tell() - GetBody();
    if (m_start < 0 || length < 0 || length > std::numeric_limits<uint32_t>::max())
        return false;
    m_length = static_cast<uint32_t>(length);
    // A chunk begun at 100 and closed at 150 stores 38 at 108. The last seek returns to 150, where
    // the next chunk or the enclosing one goes on.
    m_closed = stream.Seek(m_start + kLengthOffset) && stream.WriteValues(m_length) && stream.Seek(GetEnd());
    return m_closed;
}

bool MChunkHeader::Read(MFileStream& stream)
{
    m_start = stream.Tell();
    m_closed = false;
    return stream.ReadValues(m_tag, m_version.version, m_version.subversion, m_length);
}
