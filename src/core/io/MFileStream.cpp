/*
 * Moves bytes between callers and a file, and builds typed values, text, copying and searching on
 * top. The transfers pass through the virtual ReadRaw() and WriteRaw(), and the ordered variants
 * add the byte swapping around them, so a derived class that overrides the raw pair serves the
 * rest as well. Open() sets the path and mode, and Abandon() resets both, also at the end of
 * Close().
 */
#include "core/io/MFileStream.h"

#include <array>

namespace {

constexpr size_t kCopyBlockSize = 256 * 1024;
constexpr size_t kSmallBlockSize = 4096;

size_t WholeItems(size_t bytes, size_t count, size_t itemSize)
{
    // Spares single values the division.
    return bytes == count * itemSize ? count : bytes / itemSize;
}

} // namespace

bool MFileStream::Open(const MPathName& path, FileMode mode)
{
    m_path = path;
    m_mode = m_file.Open(m_path.GetFullPath(), mode) ? mode : FileMode::Closed;
    return m_mode != FileMode::Closed;
}

bool MFileStream::OpenWrite(const MPathName& path, MFilePlacer* placer)
{
    if (!Open(path, FileMode::Write))
        return false;
    m_file.PlaceThrough(placer);
    return true;
}

bool MFileStream::Reopen(FileMode mode)
{
    if (mode == m_mode)
        return IsOpen();
    // A copy, because Close() clears m_path before Open() needs it.
    const MPathName path = m_path;
    return Close() && Open(path, mode);
}

bool MFileStream::Flush()
{
    return m_file.Flush();
}

bool MFileStream::Close()
{
    // The result is kept first; the mode and path are then reset whether closing succeeded or not.
    const bool closed = m_file.Close();
    Abandon();
    return closed;
}

void MFileStream::Abandon()
{
    m_file.Abandon();
    m_mode = FileMode::Closed;
    m_path.Clear();
}

bool MFileStream::CanRead() const
{
    return IsOpen()
           && (m_mode == FileMode::Read || m_mode == FileMode::ReadWrite || m_mode == FileMode::Scratch);
}

bool MFileStream::CanWrite() const
{
    return IsOpen()
           && (m_mode == FileMode::Write || m_mode == FileMode::ReadWrite || m_mode == FileMode::Scratch);
}

int64_t MFileStream::ResolveOffset(int64_t offset, SeekOrigin origin) const
{
    const int64_t base = origin == SeekOrigin::Start     ? 0
                         : origin == SeekOrigin::Current ? Tell()
                                                         : GetLength();
    int64_t position = 0;
    // A sum that overflows becomes -1 instead of wrapping round to a plausible position. With a
    // length of 100, an offset of -12 from the end gives 88.
    return __builtin_add_overflow(base, offset, &position) ? -1 : position;
}

bool MFileStream::Seek(int64_t offset, SeekOrigin origin)
{
    return m_file.Seek(ResolveOffset(offset, origin));
}

bool MFileStream::HasRoomFor(int64_t count, size_t itemSize) const
{
    // Divides rather than multiplies, so that a huge count cannot overflow: 10 bytes left have
    // room for two 4-byte items, not three.
    return count >= 0 && (itemSize == 0 || static_cast<uint64_t>(count) <= GetRemaining() / itemSize);
}

size_t MFileStream::ReadRaw(void* buffer, size_t count, size_t itemSize)
{
    return WholeItems(m_file.Read(buffer, count * itemSize), count, itemSize);
}

size_t MFileStream::WriteRaw(const void* buffer, size_t count, size_t itemSize)
{
    return WholeItems(m_file.Write(buffer, count * itemSize), count, itemSize);
}

size_t MFileStream::ReadOrdered(void* buffer, size_t count, size_t itemSize)
{
    const size_t read = ReadRaw(buffer, count, itemSize);
    // Swaps the whole items that arrived; the rest of the buffer is left alone.
    if (m_byteOrder.NeedsSwap())
        m_byteOrder.Swap(buffer, read, itemSize);
    return read;
}

size_t MFileStream::WriteOrdered(const void* buffer, size_t count, size_t itemSize)
{
    if (!m_byteOrder.NeedsSwap())
        return WriteRaw(buffer, count, itemSize);

    // The caller's data is const, so it is swapped in a copy, block by block: 512 items of 8 bytes
    // at a time.
    std::array<uint8_t, kSmallBlockSize> block;
    size_t done = 0;
    while (done < count) {
        const size_t items = std::min(count - done, block.size() / itemSize);
        std::memcpy(block.data(), static_cast<const uint8_t*>(buffer) + done * itemSize, items * itemSize);
        m_byteOrder.Swap(block.data(), items, itemSize);
        const size_t written = WriteRaw(block.data(), items, itemSize);
        done += written;
        if (written < items)
            break;
    }
    return done;
}

bool MFileStream::ReadString(std::string& text, int64_t size)
{
    // Limits the allocation to what the stream still holds. A size of 1000 with 20 bytes left
    // yields those 20 and false; a negative size yields an empty text and false.
    text.resize(static_cast<size_t>(std::clamp<int64_t>(size, 0, GetRemaining())));
    text.resize(Read(text.data(), text.size()));
    return std::ssize(text) == size;
}

bool MFileStream::WriteZeros(int64_t size)
{
    static constexpr std::array<uint8_t, kSmallBlockSize> kZeros{};
    // For 5000 bytes this writes 4096 and then 904; the size ends below zero, which stops the
    // loop. Zero or less writes nothing and succeeds.
    for (; size > 0; size -= std::ssize(kZeros)) {
        const size_t count = std::min(static_cast<size_t>(size), kZeros.size());
        if (Write(kZeros.data(), count) != count)
            return false;
    }
    return true;
}

bool MFileStream::Printf(const char* format, ...)
{
    M_FORMAT_ARGUMENTS(text, format);
    return WriteString(text);
}

bool MFileStream::CopyFrom(MFileStream& source)
{
    const int64_t size = source.GetRemaining();
    return CopyBytesFrom(source, size) == size;
}

int64_t MFileStream::CopyBytesFrom(MFileStream& source, int64_t size)
{
    // Small copies get a block of just their size, and a size of zero or less copies nothing and
    // returns 0.
    std::vector<uint8_t> block(static_cast<size_t>(std::clamp<int64_t>(size, 0, kCopyBlockSize)));
    int64_t done = 0;
    while (done < size) {
        const size_t read =
            source.Read(block.data(), std::min(block.size(), static_cast<size_t>(size - done)));
        // The source has ended early; the caller learns it from a count below `size`.
        if (read == 0)
            break;
        if (Write(block.data(), read) != read)
            return -1;
        done += static_cast<int64_t>(read);
    }
    return done;
}

bool MFileStream::FindText(std::string_view pattern, int64_t maximum, bool caseSensitive)
{
    const int64_t limit = maximum < 0 ? GetRemaining() : maximum - std::ssize(pattern);
    // The last bytes read; a match may start inside one that has just failed.
    std::string window;
    char byte = 0;
    for (int64_t count = 0; count < limit && ReadValues(byte); ++count) {
        // Keeps the window at the pattern's length. Searching "aaab" for "aab", it holds "aaa"
        // after three bytes, drops the first and matches on the fourth.
        if (window.size() == pattern.size())
            window.erase(0, 1);
        window += byte;
        if (caseSensitive ? window == pattern : EqualsIgnoringCase(window, pattern))
            return true;
    }
    // The position is not restored: the stream stays where the search stopped.
    return false;
}

int MFileStream::ReadUntil(std::string& text, std::string_view delimiters, int maximum)
{
    // A zero byte ends the text whatever the delimiters are, so the result never contains one.
    const auto ends = [&](char byte) {
        return byte == '\0' || delimiters.find(byte) != std::string_view::npos;
    };
    const int64_t start = Tell();
    text.clear();
    char byte = 0;
    while (std::ssize(text) < maximum) {
        // Text at the end of the file without a delimiter counts as unfinished, unless it has
        // already reached `maximum`.
        if (!ReadValues(byte)) {
            text.clear();
            Seek(start);
            return -1;
        }
        if (ends(byte))
            return static_cast<int>(text.size());
        text += byte;
    }
    // A full text still takes the delimiter right behind it, but never a byte of the next one.
    if (const int64_t next = Tell(); ReadValues(byte) && !ends(byte))
        Seek(next);
    // With "ab,cd" and a comma as delimiter, a maximum of 2 gives "ab" and consumes the comma; a
    // maximum of 1 gives "a" and leaves the stream at "b".
    return static_cast<int>(text.size());
}
