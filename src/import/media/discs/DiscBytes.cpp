/*
 * Decodes numbers and text from byte blocks and fetches such blocks from a SCSI device. The number
 * functions share one bounds-checked loader, so a field that is cut off reads as 0. Block reads go
 * through a ByteReader, which DeviceReader() builds around a device that must outlive it; the read
 * functions compare its result with the byte count they asked for and return nothing on a
 * mismatch. No state is kept between calls.
 */
#include "import/media/discs/DiscBytes.h"

#include "import/scsi/MScsiDevice.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace DiscBytes {

namespace {

/// Big enough for a fast transfer, small enough that a made-up size cannot exhaust memory.
constexpr int64_t kPieceSize = 1 << 20;

// Subtracts rather than adding offset and width, because that sum could wrap round for a huge
// offset and pass the test. The first comparison has to come first, or the subtraction itself
// would wrap.
bool Fits(Span bytes, size_t offset, size_t width)
{
    return offset <= bytes.size() && width <= bytes.size() - offset;
}

template <class T>
T Load(Span bytes, size_t offset, bool bigEndian)
{
    if (!Fits(bytes, offset, sizeof(T)))
        return 0;
    T value = 0;
    // Takes the most significant byte first. For the bytes 34 12 read as little-endian, at is 1
    // and then 0, so value goes from 0x12 to 0x1234.
    for (size_t i = 0; i < sizeof(T); ++i) {
        const size_t at = bigEndian ? i : sizeof(T) - 1 - i;
        value = static_cast<T>(value << 8 | bytes[offset + at]);
    }
    return value;
}

bool IsPadding(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0';
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

uint16_t Little16(Span bytes, size_t offset)
{
    return Load<uint16_t>(bytes, offset, false);
}

uint32_t Little32(Span bytes, size_t offset)
{
    return Load<uint32_t>(bytes, offset, false);
}

uint16_t Big16(Span bytes, size_t offset)
{
    return Load<uint16_t>(bytes, offset, true);
}

uint32_t Big32(Span bytes, size_t offset)
{
    return Load<uint32_t>(bytes, offset, true);
}

float BigFloat(Span bytes, size_t offset)
{
    return std::bit_cast<float>(Big32(bytes, offset));
}

std::string Text(Span bytes, size_t offset, size_t width)
{
    if (offset >= bytes.size())
        return {};
    width = std::min(width, bytes.size() - offset);
    return {reinterpret_cast<const char*>(bytes.data() + offset), width};
}

std::string TrimmedText(Span bytes, size_t offset, size_t width)
{
    return TrimRight(Text(bytes, offset, width));
}

std::string TrimRight(std::string_view text)
{
    while (!text.empty() && IsPadding(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) { return Lower(x) == Lower(y); });
}

bool StartsWithIgnoringCase(Span bytes, std::string_view mark)
{
    return EqualsIgnoringCase(Text(bytes, 0, mark.size()), mark) && bytes.size() >= mark.size();
}

ByteReader DeviceReader(MScsiDevice* device, bool wholeBlocks)
{
    return [device, wholeBlocks](std::span<uint8_t> buffer, int64_t firstBlock) -> int64_t {
        // Block numbers are 64 bits wide here but the device takes 32, so a larger one is refused
        // rather than cut down to some other valid block.
        if (device == nullptr || firstBlock < 0 || firstBlock > std::numeric_limits<uint32_t>::max())
            return -1;
        const auto block = static_cast<uint32_t>(firstBlock);
        const auto count = static_cast<int64_t>(buffer.size());
        if (!wholeBlocks)
            return device->ReadBytes(buffer.data(), block, count);
        // Asked at each read, not when the reader is made, so a later UseBlockSize() takes effect.
        // Bytes beyond the last whole block of the buffer are not requested.
        const int64_t blockSize = device->GetLogicalBlockSize();
        return blockSize > 0 ? device->ReadBlocks(buffer.data(), block, count / blockSize) : -1;
    };
}

void UseBlockSize(MScsiDevice* device, uint32_t blockSize)
{
    if (device != nullptr)
        device->SetLogicalBlockSize(blockSize);
}

std::optional<std::vector<uint8_t>> ReadExactly(const ByteReader& reader, int64_t firstBlock, size_t count)
{
    std::vector<uint8_t> bytes(count);
    if (reader(bytes, firstBlock) != static_cast<int64_t>(count))
        return std::nullopt;
    return bytes;
}

std::optional<std::vector<uint8_t>> ReadWhole(const ByteReader& reader, int64_t firstBlock, int64_t count,
                                              int blockSize)
{
    if (count < 0 || firstBlock < 0 || blockSize <= 0)
        return std::nullopt;
    // A whole number of blocks, at least one, so that done / blockSize is exact at the start of
    // each piece. With 512-byte blocks, 2,500,000 bytes arrive as 1,048,576 twice and then
    // 402,848.
    const int64_t pieceSize = std::max<int64_t>(kPieceSize / blockSize, 1) * blockSize;
    std::vector<uint8_t> bytes;
    for (int64_t done = 0; done < count;) {
        const int64_t piece = std::min(pieceSize, count - done);
        bytes.resize(static_cast<size_t>(done + piece));
        // Taken after the resize, which may move the buffer.
        const std::span<uint8_t> target(bytes.data() + done, static_cast<size_t>(piece));
        if (reader(target, firstBlock + done / blockSize) != piece)
            return std::nullopt;
        done += piece;
    }
    return bytes;
}

std::optional<std::vector<uint8_t>> ReadPieces(const ByteReader& reader, std::span<const Piece> pieces,
                                               int blockSize)
{
    std::vector<uint8_t> bytes;
    for (const Piece& piece : pieces) {
        const auto part = ReadWhole(reader, piece.firstBlock, piece.size, blockSize);
        if (!part)
            return std::nullopt;
        bytes.insert(bytes.end(), part->begin(), part->end());
    }
    return bytes;
}

} // namespace DiscBytes
