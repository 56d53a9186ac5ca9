/*
 * Fetches byte ranges at fixed offsets of a stream and turns them into text, blocks or
 * floating-point numbers. The exact reads check the range against the stream before they allocate,
 * so a bad size in a header fails early; ReadUpTo shortens its range instead. The converters work
 * on bytes already in memory.
 */
#include "import/readers/HeaderFields.h"

#include "platform/TextEncoding.h"

#include <algorithm>
#include <cmath>

bool ReadBytesField(MFileStream& stream, int64_t offset, int64_t size, std::string& bytes)
{
    return offset >= 0 && size >= 0 && stream.Seek(offset) && stream.HasRoomFor(size, 1)
           && stream.ReadString(bytes, size);
}

std::string HeaderText(std::string_view bytes)
{
    bytes = bytes.substr(0, bytes.find('\0'));
    // In a text of white space alone the search gives npos; adding 1 wraps to 0, so all of it is
    // removed.
    bytes.remove_suffix(bytes.size() - (bytes.find_last_not_of(kWhiteSpace) + 1));
    return DecodeStoredText(bytes);
}

bool ReadTextField(MFileStream& stream, int64_t offset, int64_t size, std::string& text)
{
    std::string bytes;
    if (!ReadBytesField(stream, offset, size, bytes))
        return false;
    text = HeaderText(bytes);
    return true;
}

bool ReadBlock(MFileStream& stream, int64_t offset, int64_t size, std::vector<uint8_t>& bytes)
{
    if (offset < 0 || size < 0 || !stream.Seek(offset) || !stream.HasRoomFor(size, 1))
        return false;
    bytes.resize(static_cast<size_t>(size));
    return stream.Read(bytes.data(), bytes.size()) == bytes.size();
}

std::vector<uint8_t> ReadUpTo(MFileStream& stream, int64_t offset, int64_t limit)
{
    std::vector<uint8_t> bytes;
    if (offset < 0 || !stream.Seek(offset))
        return bytes;
    bytes.resize(
        static_cast<size_t>(std::clamp<int64_t>(stream.GetRemaining(), 0, std::max<int64_t>(limit, 0))));
    bytes.resize(stream.Read(bytes.data(), bytes.size()));
    return bytes;
}

float ConvertVaxFloat(std::span<const uint8_t, 4> bytes)
{
    const uint32_t high = LoadLittleShort(bytes, 0);
    const uint32_t low = LoadLittleShort(bytes, 2);
    const bool negative = (high & 0x8000) != 0;
    const int exponent = static_cast<int>(high >> 7 & 0xFF);
    const uint32_t fraction = (high & 0x7F) << 16 | low;
    // 128 for the excess of the exponent and 24 because the fraction is taken as a whole number
    // with its hidden bit. Bytes 80 40 00 00 give exponent 129 and fraction 0: 2^23 * 2^(129 -
    // 152) = 1.
    constexpr int kExponentBias = 152;
    const double value = std::ldexp(double((1U << 23) + fraction), exponent - kExponentBias);
    return static_cast<float>(negative ? -value : value);
}

double ConvertIbmFloat(std::span<const uint8_t, 4> bytes)
{
    const bool negative = (bytes[0] & 0x80) != 0;
    const int exponent = bytes[0] & 0x7F;
    const uint32_t fraction = uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
    constexpr int kExponentBias = 64;
    constexpr int kFractionBits = 24;
    // Bytes 41 10 00 00 give exponent 65 and fraction 2^20: 2^20 * 2^(4 - 24) = 1.
    const double value = std::ldexp(double(fraction), 4 * (exponent - kExponentBias) - kFractionBits);
    return negative ? -value : value;
}

bool ContainsText(std::span<const uint8_t> bytes, std::string_view text)
{
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

void AddValueOffset(std::span<uint16_t> values, int offset)
{
    // The sum is an int, so it cannot wrap: with offset 1024, 0xF800 is -2048 and becomes 0, and
    // 32767 becomes 33791.
    for (uint16_t& value : values)
        value = static_cast<uint16_t>(std::max(static_cast<int16_t>(value) + offset, 0));
}
