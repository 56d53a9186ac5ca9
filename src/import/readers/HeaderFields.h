#pragma once

#include "core/io/MFileStream.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

// Fields of scanner image headers, which lie at fixed byte offsets. Each read is false when the bytes are
// not all there; numbers come in the stream's byte order.

/// One number at a byte offset.
template <StoredNumber T>
[[nodiscard]] bool ReadField(MFileStream& stream, int64_t offset, T& value)
{
    return offset >= 0 && stream.Seek(offset) && stream.ReadValues(value);
}

/// Exactly `size` bytes at a byte offset, as they are.
[[nodiscard]] bool ReadBytesField(MFileStream& stream, int64_t offset, int64_t size, std::string& bytes);

/// A text of a header: up to its first zero byte, without white space at its end, as stored text.
[[nodiscard]] std::string HeaderText(std::string_view bytes);
/// HeaderText() of `size` bytes at `offset`; false, with the text unchanged, when they are not there.
[[nodiscard]] bool ReadTextField(MFileStream& stream, int64_t offset, int64_t size, std::string& text);

/// Exactly `size` bytes from `offset`, checked against the stream before anything is allocated.
[[nodiscard]] bool ReadBlock(MFileStream& stream, int64_t offset, int64_t size, std::vector<uint8_t>& bytes);
/// The bytes from `offset` to the end of the stream, but no more than `limit`; empty when there are none.
[[nodiscard]] std::vector<uint8_t> ReadUpTo(MFileStream& stream, int64_t offset, int64_t limit);

/// A DEC VAX F_floating number, as the VAX stores it: two little-endian words, the first with the sign in
/// bit 15, the exponent in bits 7 to 14 and the top of the fraction in bits 0 to 6.
[[nodiscard]] float ConvertVaxFloat(std::span<const uint8_t, 4> bytes);
/// An IBM System/360 short hexadecimal floating-point number: sign, exponent of 16 in excess 64 and a 24-bit
/// fraction, big-endian.
[[nodiscard]] double ConvertIbmFloat(std::span<const uint8_t, 4> bytes);

/// Adds `offset` to stored values that are signed 16-bit numbers. What stays below 0 lies outside the scan
/// and becomes 0.
void AddValueOffset(std::span<uint16_t> values, int offset);

/// 16-bit numbers in memory. The caller has checked that the bytes are there.
[[nodiscard]] inline uint16_t LoadBigShort(std::span<const uint8_t> bytes, size_t at)
{
    return static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}
[[nodiscard]] inline uint16_t LoadLittleShort(std::span<const uint8_t> bytes, size_t at)
{
    return static_cast<uint16_t>(bytes[at + 1] << 8 | bytes[at]);
}

/// Whether the bytes hold the text anywhere.
[[nodiscard]] bool ContainsText(std::span<const uint8_t> bytes, std::string_view text);
