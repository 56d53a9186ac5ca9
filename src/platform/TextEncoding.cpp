#include "platform/TextEncoding.h"

#include <algorithm>
#include <array>
#include <iconv.h>
#include <memory>

namespace {

/// Where Windows-1252 differs from Latin-1. Its five unused bytes stand for themselves.
constexpr unsigned kFirstSpecial = 0x80;
constexpr std::array<char32_t, 32> kSpecials = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool IsContinuation(char byte)
{
    return (byte & 0xC0) == 0x80;
}

/// Takes one character off the front; nothing when the bytes there are no valid UTF-8.
std::optional<char32_t> TakeCharacter(std::string_view& bytes)
{
    constexpr char32_t kSmallestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};

    const auto lead = static_cast<unsigned char>(bytes.front());
    const size_t length = lead < 0x80   ? 1
                          : lead < 0xC0 ? 0
                          : lead < 0xE0 ? 2
                          : lead < 0xF0 ? 3
                          : lead < 0xF8 ? 4
                                        : 0;
    if (length == 0 || length > bytes.size())
        return std::nullopt;

    char32_t character = length == 1 ? lead : lead & (0x7F >> length);
    for (const char byte : bytes.substr(1, length - 1)) {
        if (!IsContinuation(byte))
            return std::nullopt;
        character = character << 6 | (byte & 0x3F);
    }
    const bool surrogate = character >= 0xD800 && character <= 0xDFFF;
    if (character < kSmallestOfLength[length] || character > 0x10FFFF || surrogate)
        return std::nullopt;
    bytes.remove_prefix(length);
    return character;
}

/// For characters below 0x10000.
void AppendUtf8(std::string& text, char32_t character)
{
    if (character < 0x80) {
        text += static_cast<char>(character);
        return;
    }
    if (character < 0x800) {
        text += static_cast<char>(0xC0 | character >> 6);
    } else {
        text += static_cast<char>(0xE0 | character >> 12);
        text += static_cast<char>(0x80 | (character >> 6 & 0x3F));
    }
    text += static_cast<char>(0x80 | (character & 0x3F));
}

std::optional<char> ToWindowsByte(char32_t character)
{
    if (character < kFirstSpecial || (character >= kFirstSpecial + kSpecials.size() && character <= 0xFF))
        return static_cast<char>(character);
    const auto special = std::find(kSpecials.begin(), kSpecials.end(), character);
    if (special == kSpecials.end())
        return std::nullopt;
    return static_cast<char>(kFirstSpecial + (special - kSpecials.begin()));
}

char LowerOf(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char UpperOf(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

bool IsValidUtf8(std::string_view bytes)
{
    while (!bytes.empty()) {
        if (!TakeCharacter(bytes))
            return false;
    }
    return true;
}

std::string DecodeStoredText(std::string_view bytes)
{
    if (IsValidUtf8(bytes))
        return std::string(bytes);

    std::string text;
    for (const unsigned char byte : bytes) {
        const unsigned special = byte - kFirstSpecial;
        AppendUtf8(text, special < kSpecials.size() ? kSpecials[special] : byte);
    }
    return text;
}

std::string EncodeStoredText(std::string_view text)
{
    std::string bytes;
    for (std::string_view rest = text; !rest.empty();) {
        const auto character = TakeCharacter(rest);
        const auto byte = character ? ToWindowsByte(*character) : std::nullopt;
        if (!byte)
            return std::string(text);
        bytes += *byte;
    }
    // Bytes that happen to be valid UTF-8 would be read back as another text.
    return IsValidUtf8(bytes) ? std::string(text) : bytes;
}

std::optional<std::string> ConvertToUtf8(std::string_view bytes, const std::string& encoding)
{
    const iconv_t descriptor = iconv_open("UTF-8", encoding.c_str());
    if (descriptor == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    const std::unique_ptr<void, int (*)(iconv_t)> closer(descriptor, iconv_close);

    // No character of these encodings takes more than four bytes of UTF-8 for each byte that it is made of.
    constexpr size_t kGrowth = 4;
    std::string text(bytes.size() * kGrowth, '\0');
    auto* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* out = text.data();
    size_t outLeft = text.size();
    // Stateful encodings end in their initial state only when the converter is flushed.
    if (iconv(descriptor, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)
        || iconv(descriptor, nullptr, nullptr, &out, &outLeft) == static_cast<size_t>(-1))
        return std::nullopt;
    text.resize(text.size() - outLeft);
    return text;
}

std::string_view FirstCharacters(std::string_view text, size_t count)
{
    for (size_t i = 0; i < text.size(); ++i) {
        if (!IsContinuation(text[i]) && count-- == 0)
            return text.substr(0, i);
    }
    return text;
}

size_t CountCharacters(std::string_view text)
{
    return text.size() - static_cast<size_t>(std::count_if(text.begin(), text.end(), IsContinuation));
}

std::string ToLower(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), LowerOf);
    return result;
}

std::string ToUpper(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), UpperOf);
    return result;
}

bool EqualsIgnoringCase(std::string_view first, std::string_view second)
{
    return std::equal(first.begin(), first.end(), second.begin(), second.end(),
                      [](char a, char b) { return LowerOf(a) == LowerOf(b); });
}

std::string_view Trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}
