/*
 * Serves reads and writes from memory through two views that share one position: m_content is what
 * can be read, m_writable is where writes may go. The open methods prepare the storage and then
 * let Attach() set both views and reset position and failure flag. A write extends m_content over
 * the bytes it has stored. The position therefore stays within the content, which ReadRaw() relies
 * on.
 */
#include "core/io/MMemoryStream.h"

void MMemoryStream::Attach(ByteSpan content, std::span<uint8_t> writable, bool growable, FileMode mode)
{
    m_content = content;
    m_writable = writable;
    m_growable = growable;
    m_position = 0;
    m_failed = false;
    SetMode(mode);
}

void MMemoryStream::OpenReadBuffer(ByteSpan bytes)
{
    Attach(bytes, {}, false, FileMode::Read);
}

void MMemoryStream::OpenReadBuffer(Bytes&& bytes)
{
    // Moved first, because the view given to Attach() must point into the member's own storage.
    m_owned = std::move(bytes);
    Attach(m_owned, {}, false, FileMode::Read);
}

void MMemoryStream::OpenWriteBuffer(size_t expectedSize)
{
    m_owned.assign(expectedSize, 0);
    Attach({}, m_owned, true, FileMode::Write);
}

void MMemoryStream::OpenWriteBuffer(std::span<uint8_t> buffer)
{
    // The whole buffer counts as content from the start, so GetLength() is its full size before
    // anything is written.
    Attach(buffer, buffer, false, FileMode::Write);
}

bool MMemoryStream::Open(const MPathName&, FileMode mode)
{
    SetMode(mode);
    return false;
}

bool MMemoryStream::Reopen(FileMode mode)
{
    m_position = 0;
    SetMode(mode);
    return true;
}

size_t MMemoryStream::ReadRaw(void* buffer, size_t count, size_t itemSize)
{
    const size_t wanted = count * itemSize;
    const size_t size = std::min(wanted, m_content.size() - m_position);
    if (size > 0)
        std::memcpy(buffer, m_content.data() + m_position, size);
    m_position += size;
    // A full transfer returns before the division, so an item size of zero is harmless. With 10
    // bytes left, 3 items of 4 give 2, yet the position moves by all 10.
    return size == wanted ? count : size / itemSize;
}

size_t MMemoryStream::WriteRaw(const void* buffer, size_t count, size_t itemSize)
{
    const size_t wanted = count * itemSize;
    if (m_growable && m_position + wanted > m_owned.size()) {
        // Doubling keeps many small writes cheap: 100 full bytes and 10 more give 200. Resizing
        // may move the bytes, so m_writable is renewed here and m_content after the copy.
        m_owned.resize(std::max(m_position + wanted, 2 * m_owned.size()));
        m_writable = m_owned;
    }

    // The inner minimum keeps the subtraction from wrapping in a reading stream, where m_writable
    // is empty but the position may not be.
    const size_t size = std::min(wanted, m_writable.size() - std::min(m_position, m_writable.size()));
    if (size > 0) {
        std::memcpy(m_writable.data() + m_position, buffer, size);
        m_position += size;
        // Overwriting earlier bytes must not shorten the content.
        m_content = m_writable.first(std::max(m_content.size(), m_position));
    }
    // Stays set until the next Attach(), so Flush() and Close() still report a write that was cut
    // off long before.
    m_failed |= size < wanted;
    return size == wanted ? count : size / itemSize;
}

bool MMemoryStream::Seek(int64_t offset, SeekOrigin origin)
{
    const int64_t position = ResolveOffset(offset, origin);
    if (position < 0 || position > GetLength())
        return false;
    m_position = static_cast<size_t>(position);
    return true;
}
