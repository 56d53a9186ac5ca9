#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class MScsiDevice;

/// Field access for the records of scanner discs, which are fixed layouts in a block of bytes. A number
/// that does not lie wholly inside the bytes reads as 0 and a text is cut at their end, so that a short
/// block is never read past.
namespace DiscBytes {

using Span = std::span<const uint8_t>;

[[nodiscard]] uint16_t Little16(Span bytes, size_t offset);
[[nodiscard]] uint32_t Little32(Span bytes, size_t offset);
[[nodiscard]] uint16_t Big16(Span bytes, size_t offset);
[[nodiscard]] uint32_t Big32(Span bytes, size_t offset);
[[nodiscard]] float BigFloat(Span bytes, size_t offset);

/// The characters of a fixed-width field as they stand.
[[nodiscard]] std::string Text(Span bytes, size_t offset, size_t width);
/// Without the blanks, tabs, line ends and zero bytes at its end.
[[nodiscard]] std::string TrimmedText(Span bytes, size_t offset, size_t width);
[[nodiscard]] std::string TrimRight(std::string_view text);
/// The field begins with `mark`, ignoring the case of ASCII letters.
[[nodiscard]] bool StartsWithIgnoringCase(Span bytes, std::string_view mark);
[[nodiscard]] bool EqualsIgnoringCase(std::string_view a, std::string_view b);

/// Reads bytes from a device block: the number of bytes copied, or -1 when the transfer fails.
using ByteReader = std::function<int64_t(std::span<uint8_t> buffer, int64_t firstBlock)>;

/// Reads through the device's ReadBytes(), or with `wholeBlocks` through ReadBlocks() (the buffer then holds
/// whole logical blocks). Block numbers beyond what the device can address fail like a failed transfer.
[[nodiscard]] ByteReader DeviceReader(MScsiDevice* device, bool wholeBlocks = false);

/// Gives the device the logical block size that the block numbers of its medium count; nothing without a
/// device. Every entry of a disc family does this when it is made.
void UseBlockSize(MScsiDevice* device, uint32_t blockSize);

/// Exactly `count` bytes from `firstBlock` on, in one read; nothing when fewer come.
[[nodiscard]] std::optional<std::vector<uint8_t>> ReadExactly(const ByteReader& reader, int64_t firstBlock,
                                                              size_t count);
/// Reads `count` bytes from `firstBlock` on, in pieces, so that a size taken from a disc costs memory only
/// as far as the disc really holds it. Nothing when any piece comes back short or the count is negative.
[[nodiscard]] std::optional<std::vector<uint8_t>> ReadWhole(const ByteReader& reader, int64_t firstBlock,
                                                            int64_t count, int blockSize);

/// A stretch of a disc that holds part of a file.
struct Piece {
    int64_t firstBlock = 0;
    /// In bytes.
    int64_t size = 0;
};

/// The pieces one after another in one buffer, each read whole as ReadWhole() does; nothing when one
/// cannot be read.
[[nodiscard]] std::optional<std::vector<uint8_t>> ReadPieces(const ByteReader& reader,
                                                             std::span<const Piece> pieces, int blockSize);

} // namespace DiscBytes
