#pragma once

#include <string>
#include <string_view>

/// A text as the value of a key in a ".desktop" file.
[[nodiscard]] std::string EscapeDesktopValue(std::string_view text);
/// A program or argument as it must stand in the value of Exec.
[[nodiscard]] std::string QuoteDesktopArgument(std::string_view argument);
