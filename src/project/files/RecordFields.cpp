/*
 * Writes any text as one word without blanks and reads it back, so that a file whose fields are
 * split at blanks keeps each field whole.
 */
#include "project/files/RecordFields.h"

#include <cstdio>

std::string EncodeField(std::string_view text)
{
    std::string encoded;
    for (const char c : text) {
        // A signed char of 0x80 or above would be negative and pass for a control character.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= ' ' || byte == '%' || byte == 0x7F) {
            char escape[4] = {};
            std::snprintf(escape, sizeof escape, "%%%02X", byte);
            encoded += escape;
        } else {
            encoded += c;
        }
    }
    return encoded;
}

std::optional<std::string> DecodeField(std::string_view text)
{
    std::string decoded;
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '%') {
            decoded += text[at];
            continue;
        }
        unsigned value = 0;
        if (at + 2 >= text.size())
            return std::nullopt;
        const auto [end, error] = std::from_chars(text.data() + at + 1, text.data() + at + 3, value, 16);
        // For "%4G" the conversion succeeds after one digit, so only the end position shows the
        // fault.
        if (error != std::errc() || end != text.data() + at + 3)
            return std::nullopt;
        decoded += static_cast<char>(value);
        at += 2;
    }
    return decoded;
}
