/*
 * Counts named things by kind and converts between numbers and names. Taking a number advances its
 * counter, while the functions that recognise, parse or format a name leave the counters alone.
 * Both ways of reading a name rest on GetDigits, which matches the text around the number.
 */
#include "core/object/NameCounters.h"

#include "core/system/ParallelParts.h"
#include "core/text/Format.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cctype>
#include <charconv>
#include <limits>

namespace {

constexpr std::string_view kNumber = "%lu";

// ConeFit has to stay the last enumerator: at() throws for a counter beyond the array.
constexpr size_t kCounterCount = static_cast<size_t>(NameCounter::ConeFit) + 1;

std::array<unsigned long, kCounterCount> g_numbers{};

} // namespace

unsigned long TakeNameNumber(NameCounter counter)
{
    assert(!ParallelParts::IsRunningBody() && "objects are named on the program's thread");
    return ++g_numbers.at(static_cast<size_t>(counter));
}

std::string TakeName(NumberedName name)
{
    return FormatName(name, TakeNameNumber(name.counter));
}

namespace {

/// The digits of a name that has the form of the format, else nothing.
std::optional<std::string_view> GetDigits(NumberedName name, std::string_view text)
{
    const std::string_view format = name.format;
    const size_t at = format.find(kNumber);
    if (at == std::string_view::npos)
        return std::nullopt;
    const std::string_view before = format.substr(0, at);
    const std::string_view after = format.substr(at + kNumber.size());
    // The length test demands at least one digit and keeps prefix and suffix from overlapping. For
    // "A%lu", "A12" leaves "12", while "A" alone is refused.
    if (text.size() <= before.size() + after.size() || !text.starts_with(before) || !text.ends_with(after))
        return std::nullopt;
    const std::string_view digits = text.substr(before.size(), text.size() - before.size() - after.size());
    if (!std::ranges::all_of(digits, [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }))
        return std::nullopt;
    return digits;
}

} // namespace

bool IsNumberedName(NumberedName name, std::string_view text)
{
    return GetDigits(name, text).has_value();
}

std::optional<unsigned long> GetNameNumber(NumberedName name, std::string_view text)
{
    const std::optional<std::string_view> digits = GetDigits(name, text);
    unsigned long number = 0;
    // A number too large for the type is refused, although IsNumberedName accepts its digits. The
    // largest value is refused too, since adding 1 would wrap to 0.
    if (!digits || std::from_chars(digits->data(), digits->data() + digits->size(), number).ec != std::errc()
        || number == std::numeric_limits<unsigned long>::max())
        return std::nullopt;
    return number;
}

std::string FormatName(NumberedName name, unsigned long number)
{
    return Sprintf(name.format, number);
}
