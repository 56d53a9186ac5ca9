#pragma once

#include <charconv>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

/// The fields of the program's small text files beside a project, the records and the journals of saves:
/// one field to a word. A name or a host name keeps every byte but blanks, control characters, `%` and 0x7F,
/// which are written as `%` and two upper-case hexadecimal digits.
[[nodiscard]] std::string EncodeField(std::string_view text);
/// Nothing for a `%` that two hexadecimal digits do not follow.
[[nodiscard]] std::optional<std::string> DecodeField(std::string_view text);

/// The next word as a whole decimal number; false for anything else.
template <class Number>
[[nodiscard]] bool ReadNumberField(std::istringstream& words, Number& number)
{
    std::string word;
    if (!(words >> word))
        return false;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), number);
    return error == std::errc() && end == word.data() + word.size();
}
