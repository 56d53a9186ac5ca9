#pragma once

#include <optional>
#include <string>
#include <string_view>

// Text is UTF-8 in memory. Files hold Windows-1252 where that loses nothing, and UTF-8 otherwise.

[[nodiscard]] bool IsValidUtf8(std::string_view bytes);
[[nodiscard]] std::string DecodeStoredText(std::string_view bytes);
[[nodiscard]] std::string EncodeStoredText(std::string_view text);

/// Bytes in an encoding that the system's converter knows by `encoding`, such as "ISO-8859-7", "EUC-JP" or
/// "GB18030", as UTF-8. Nothing when it does not know the encoding, or when the bytes are no text in it.
[[nodiscard]] std::optional<std::string> ConvertToUtf8(std::string_view bytes, const std::string& encoding);

/// The first `count` characters; never splits one.
[[nodiscard]] std::string_view FirstCharacters(std::string_view text, size_t count);
[[nodiscard]] size_t CountCharacters(std::string_view text);

// Case is ASCII only, whatever the locale.
[[nodiscard]] std::string ToLower(std::string_view text);
[[nodiscard]] std::string ToUpper(std::string_view text);
[[nodiscard]] bool EqualsIgnoringCase(std::string_view first, std::string_view second);

inline constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";

/// Without white space at either end.
[[nodiscard]] std::string_view Trimmed(std::string_view text);
