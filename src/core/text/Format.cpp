/*
 * Formats text with printf patterns and reads numbers back, whatever locale the program runs in.
 * VSprintf does the formatting and TakeNumber the reading; the public readers differ in what they
 * make of leftover text and of failure. Taking a number moves the caller's view on, so several can
 * be read in a row.
 */
#include "core/text/Format.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

/// What from_chars does not take itself: white space and a plus sign.
std::string_view SkipToNumber(std::string_view text)
{
    text.remove_prefix(std::min(text.find_first_not_of(kWhiteSpace), text.size()));
    // from_chars reads a minus itself, so dropping the plus of "+-5" would let it pass as -5.
    if (text.starts_with('+') && !text.starts_with("+-"))
        text.remove_prefix(1);
    return text;
}

template <class Number, class... Base>
std::optional<Number> TakeNumber(std::string_view& text, Base... base)
{
    const std::string_view start = SkipToNumber(text);
    Number number{};
    const auto [end, error] = std::from_chars(start.data(), start.data() + start.size(), number, base...);
    // from_chars accepts "inf" and "nan", which are refused here. The caller's text is still
    // untouched, so a failure leaves it whole.
    if (error != std::errc() || !std::isfinite(static_cast<double>(number)))
        return std::nullopt;
    text = start.substr(static_cast<size_t>(end - start.data()));
    return number;
}

} // namespace

std::string Sprintf(const char* format, ...)
{
    M_FORMAT_ARGUMENTS(text, format);
    return text;
}

std::string VSprintf(const char* format, va_list arguments)
{
    if (!format)
        return {};
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const locale_t previous = uselocale(cLocale);

    va_list again;
    // The first vsnprintf uses up the arguments, so the second pass needs its own copy.
    va_copy(again, arguments);
    char shortText[256];
    const auto length =
        static_cast<size_t>(std::max(std::vsnprintf(shortText, sizeof shortText, format, arguments), 0));
    // vsnprintf returns the full length even when it cuts: of 300 bytes 255 arrive here, and the
    // second pass writes all 300. An error counts as length 0.
    std::string text(shortText, std::min(length, sizeof shortText - 1));
    if (text.size() < length) {
        text.resize(length);
        std::vsnprintf(text.data(), length + 1, format, again);
    }
    va_end(again);

    uselocale(previous);
    return text;
}

std::optional<double> TakeDouble(std::string_view& text)
{
    return TakeNumber<double>(text);
}

std::optional<int64_t> TakeInt(std::string_view& text, int base)
{
    return TakeNumber<int64_t>(text, base);
}

std::optional<double> ParseDouble(std::string_view text)
{
    const auto number = TakeDouble(text);
    return Trimmed(text).empty() ? number : std::nullopt;
}

std::optional<int64_t> ParseInt(std::string_view text, int base)
{
    const auto number = TakeInt(text, base);
    return Trimmed(text).empty() ? number : std::nullopt;
}

double LeadingDouble(std::string_view text)
{
    return TakeDouble(text).value_or(0);
}

int LeadingInt(std::string_view text)
{
    using Limits = std::numeric_limits<int>;
    return static_cast<int>(std::clamp<int64_t>(TakeInt(text).value_or(0), Limits::min(), Limits::max()));
}

std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> pieces;
    // "a,,b" starts pieces at 0, 2 and 3 and stops at 5. An empty text still gives one empty
    // piece.
    for (size_t start = 0; start <= text.size(); start += pieces.back().size() + 1)
        pieces.push_back(text.substr(start, text.find(separator, start) - start));
    return pieces;
}
