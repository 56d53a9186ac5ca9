#pragma once

#include "platform/TextEncoding.h"

#include <cstdarg>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Numbers to text and back, always in the C locale.

/// Marks a function as printf-like, so that the compiler checks its calls.
#define M_PRINTF(formatIndex) __attribute__((format(printf, formatIndex, formatIndex + 1)))

[[nodiscard]] std::string Sprintf(const char* format, ...) M_PRINTF(1);
[[nodiscard]] std::string VSprintf(const char* format, va_list arguments);

/// Inside a variadic function: declares `text` as the formatted arguments.
#define M_FORMAT_ARGUMENTS(text, format)                                                                     \
    va_list arguments;                                                                                       \
    va_start(arguments, format);                                                                             \
    const std::string text = VSprintf(format, arguments);                                                    \
    va_end(arguments)

/// The number that the whole text spells, blanks around it aside. Only finite numbers count.
[[nodiscard]] std::optional<double> ParseDouble(std::string_view text);
[[nodiscard]] std::optional<int64_t> ParseInt(std::string_view text, int base = 10);

/// The number at the start of the text, after any blanks. On success the text moves on behind it.
[[nodiscard]] std::optional<double> TakeDouble(std::string_view& text);
[[nodiscard]] std::optional<int64_t> TakeInt(std::string_view& text, int base = 10);

/// The number at the start of the text, or 0: what atof and atoi give.
[[nodiscard]] double LeadingDouble(std::string_view text);
[[nodiscard]] int LeadingInt(std::string_view text);

/// The pieces between separators, empty ones included.
[[nodiscard]] std::vector<std::string_view> Split(std::string_view text, char separator);
