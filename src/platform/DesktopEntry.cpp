/*
 * Prepares text for desktop entry files: one function escapes a value, the other quotes a command
 * argument and passes the result through the first.
 */
#include "platform/DesktopEntry.h"

std::string EscapeDesktopValue(std::string_view text)
{
    constexpr std::string_view kSpecial = "\\\n\r\t";
    // Matches kSpecial place by place.
    constexpr std::string_view kLetters = "\\nrt";
    std::string value;
    for (const char c : text) {
        const size_t special = kSpecial.find(c);
        value += special == std::string_view::npos ? std::string{c} : std::string{'\\', kLetters[special]};
    }
    return value;
}

std::string QuoteDesktopArgument(std::string_view argument)
{
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '%')
            quoted += '%';
        else if (std::string_view("\"`$\\").find(c) != std::string_view::npos)
            quoted += '\\';
        quoted += c;
    }
    // Escaping comes after quoting, so a backslash is doubled twice and ends up as four.
    return EscapeDesktopValue(quoted + '"');
}
