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

/// Reads `count` bytes from `firstBlock` on, in pieces, so that a size taken from a disc costs memory only
/// as far as the disc really holds it. Nothing when any piece comes back short or the count is negative.
[[nodiscard]] std::optional<std::vector<uint8_t>> ReadWhole(const ByteReader& reader, int64_t firstBlock,
                                                            int64_t count, int blockSize);

} // namespace DiscBytes
