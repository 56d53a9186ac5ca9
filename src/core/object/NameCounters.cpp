#include "core/object/NameCounters.h"

#include "core/system/ParallelParts.h"
#include "core/text/Format.h"

#include <array>
#include <cassert>

namespace {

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
