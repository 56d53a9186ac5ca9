#include "core/object/NameCounters.h"

#include "core/system/ParallelParts.h"
#include "core/text/Format.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cctype>

namespace {

constexpr std::string_view kNumber = "%lu";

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
    return Sprintf(name.format, TakeNameNumber(name.counter));
}

bool IsNumberedName(NumberedName name, std::string_view text)
{
    const std::string_view format = name.format;
    const size_t at = format.find(kNumber);
    if (at == std::string_view::npos)
        return false;
    const std::string_view before = format.substr(0, at);
    const std::string_view after = format.substr(at + kNumber.size());
    if (text.size() <= before.size() + after.size() || !text.starts_with(before) || !text.ends_with(after))
        return false;
    const std::string_view digits = text.substr(before.size(), text.size() - before.size() - after.size());
    return std::ranges::all_of(digits,
                               [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

std::string TakeFreeName(NumberedName name, const std::function<bool(const std::string&)>& isTaken)
{
    std::string taken = TakeName(name);
    while (isTaken(taken))
        taken = TakeName(name);
    return taken;
}
