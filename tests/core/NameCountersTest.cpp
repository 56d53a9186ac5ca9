/*
 * Checks the counters that number new objects by kind and the formats that turn such numbers into
 * names and back. A number is taken only outside the bodies of parallel calls; inside one the
 * program dies, whatever the number of threads. Reading or formatting a name takes no number. The
 * counters and the thread count outlive a single test, so the tests compare numbers relative to
 * one just taken and set the thread count to 0 when done.
 */
#include "core/object/NameCounters.h"

#include "core/system/ParallelParts.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace {

void TakeNumbersOnThePool()
{
    ParallelParts::ForEach(8, 1, [](size_t, size_t) { (void)TakeNameNumber(NameCounter::Point); });
}

} // namespace

TEST(NameCounters, CountFromOneAndKeepToTheirKind)
{
    // Other tests may have taken line numbers before, so the first one is known only to be at
    // least 1.
    const unsigned long lines = TakeNameNumber(NameCounter::Line);
    EXPECT_GE(lines, 1U);
    EXPECT_EQ(TakeNameNumber(NameCounter::Line), lines + 1);
    const unsigned long cones = TakeNameNumber(NameCounter::Cone);
    EXPECT_EQ(TakeNameNumber(NameCounter::Line), lines + 2);
    EXPECT_EQ(TakeNameNumber(NameCounter::Cone), cones + 1);
}

// Also on one thread, where every body runs on the caller's thread and a check of the thread would pass.
TEST(NameCounters, AreNeverTakenOnThePool)
{
    // In this style the death test runs in a freshly started copy of the program, because a plain
    // fork is unreliable once the pool has threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int threads : {1, 4}) {
        ParallelParts::SetThreadCount(threads);
        EXPECT_DEATH(TakeNumbersOnThePool(), "program's thread") << threads;
    }
    ParallelParts::SetThreadCount(0);
}

TEST(NameCounters, CanBeTakenAgainOnceTheBodiesHaveEnded)
{
    for (const int threads : {1, 4}) {
        ParallelParts::SetThreadCount(threads);
        EXPECT_FALSE(ParallelParts::IsRunningBody());
        ParallelParts::ForEach(8, 1, [](size_t, size_t) { EXPECT_TRUE(ParallelParts::IsRunningBody()); });
        // The exception leaves the call early, and the mark for a running body must be cleared on
        // that path too, or the next TakeNameNumber would die.
        EXPECT_THROW(ParallelParts::ForEach(8, 1, [](size_t, size_t) { throw std::runtime_error("part"); }),
                     std::runtime_error);
        EXPECT_FALSE(ParallelParts::IsRunningBody()) << threads;
        const unsigned long number = TakeNameNumber(NameCounter::Circle);
        EXPECT_EQ(TakeNameNumber(NameCounter::Circle), number + 1);
    }
    ParallelParts::SetThreadCount(0);
}

TEST(NameCounters, KnowTheFormOfTheirNames)
{
    const struct {
        NumberedName name;
        const char* text;
        bool numbered;
    } cases[] = {
        {{"%lu", NameCounter::Implant}, "12", true},
        {{"%lu", NameCounter::Implant}, "12a", false},
        {{"%lu", NameCounter::Implant}, "", false},
        {{"N%lu", NameCounter::Nerve}, "N3", true},
        {{"N%lu", NameCounter::Nerve}, "N", false},
        {{"N%lu", NameCounter::Nerve}, "Tube3", false},
        {{"Point %lu", NameCounter::Point}, "Point 7", true},
        {{"Point %lu", NameCounter::Point}, "Point7", false},
        {{"child", NameCounter::ChildReslice}, "child", false},
    };
    // The whole text must fit the format, including the space in "Point %lu" and with nothing
    // after the digits. A format without a number, such as "child", matches no numbered name.
    for (const auto& [name, text, numbered] : cases)
        EXPECT_EQ(IsNumberedName(name, text), numbered) << name.format << " " << text;
}

TEST(NameCounters, ReadTheNumberOfTheirNamesWithoutCounting)
{
    const unsigned long next = TakeNameNumber(NameCounter::Curve) + 1;
    const struct {
        NumberedName name;
        const char* text;
        std::optional<unsigned long> number;
    } cases[] = {
        {{"PC%lu", NameCounter::Curve}, "PC12", 12},
        {{"PC%lu", NameCounter::Curve}, "PC007", 7},
        {{"Nurbs Surface %lu", NameCounter::NurbsSurface}, "Nurbs Surface 3", 3},
        {{"PC%lu", NameCounter::Curve}, "PC12b", std::nullopt},
        {{"PC%lu", NameCounter::Curve}, "PC18446744073709551614", 18446744073709551614UL},
        // The number after these has no name of its own.
        {{"PC%lu", NameCounter::Curve}, "PC18446744073709551615", std::nullopt},
        {{"PC%lu", NameCounter::Curve}, "PC99999999999999999999", std::nullopt},
    };
    for (const auto& [name, text, number] : cases)
        EXPECT_EQ(GetNameNumber(name, text), number) << text;
    EXPECT_EQ(FormatName({"R%lu", NameCounter::Space}, 4), "R4");
    // This equals the number taken at the start plus one only if none of the calls in between took
    // one, not even for "PC18446744073709551614".
    EXPECT_EQ(TakeNameNumber(NameCounter::Curve), next);
}
