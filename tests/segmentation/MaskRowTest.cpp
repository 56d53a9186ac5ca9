/*
 * Checks the run arithmetic of a mask row with tables of runs before and after a change. Runs are
 * compared one by one and not just by the pixels they cover, so a needless cut or join fails too.
 * Both borders of a run are inclusive.
 */
#include "segmentation/masks/MMaskRow.h"

#include <gtest/gtest.h>

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// MMaskRun and not in the unnamed one.
void PrintTo(const MMaskRun& run, std::ostream* stream)
{
    *stream << "(" << run.x0 << ", " << run.x1 << ", " << run.bits << ")";
}

namespace {

using Runs = std::vector<MMaskRun>;

template <class Change>
Runs After(const Runs& before, Change change)
{
    MMaskRow row(before);
    change(row);
    // Copied out, because the row ends with this call.
    return {row.GetRuns().begin(), row.GetRuns().end()};
}

} // namespace

TEST(MaskRow, MergingCutsAtEveryBorderAndJoinsNothing)
{
    // In the first case 2 to 3 has only the new bit, 4 to 5 has both, 1 | 2 = 3, and 6 to 9 keeps
    // the old one.
    const struct {
        Runs before, added, after;
    } cases[] = {
        {{{4, 9, 2}}, {{2, 5, 1}}, {{2, 3, 1}, {4, 5, 3}, {6, 9, 2}}},
        {{{4, 9, 1}}, {{0, 3, 1}, {10, 10, 1}}, {{0, 3, 1}, {4, 9, 1}, {10, 10, 1}}},
        {{{2, 2, 2}, {5, 7, 4}}, {{2, 7, 1}}, {{2, 2, 3}, {3, 4, 1}, {5, 7, 5}}},
    };
    for (const auto& test : cases)
        EXPECT_EQ(After(test.before, [&](MMaskRow& row) { row.MergeOr(test.added); }), test.after);
}

TEST(MaskRow, AddingARunWidensOnlyEqualRunsThatItOverlaps)
{
    // Runs that merely touch stay apart, as 5 to 6 beside 7 to 9, while sharing pixel 6 gives one
    // run from 5 to 9. A widened run stops before the next old one: adding 0 to 9 takes the first
    // run to 5, and the second covers the rest.
    const struct {
        Runs before;
        int x0, x1;
        Runs after;
    } cases[] = {
        {{}, 5, 6, {{5, 6, 1}}},
        {{{0, 9, 2}}, 5, 6, {{0, 4, 2}, {5, 6, 3}, {7, 9, 2}}},
        {{{7, 9, 1}}, 5, 6, {{5, 6, 1}, {7, 9, 1}}},
        {{{6, 9, 1}}, 5, 6, {{5, 9, 1}}},
        {{{2, 3, 1}, {6, 7, 1}}, 0, 9, {{0, 5, 1}, {6, 9, 1}}},
        {{{2, 3, 1}, {6, 7, 2}}, 3, 9, {{2, 3, 1}, {4, 5, 1}, {6, 7, 3}, {8, 9, 1}}},
    };
    for (const auto& test : cases)
        EXPECT_EQ(After(test.before, [&](MMaskRow& row) { row.AddRun(test.x0, test.x1, 1); }), test.after);
}

TEST(MaskRow, ClearingARangeCutsOnlyTheRunsThatItChanges)
{
    // Clears bit 1 from pixels 3 to 4. A run left without bits disappears, and one that lacks the
    // bit, such as 0 to 3 with bits 2, is not cut at the range.
    const auto clear = [](MMaskRow& row) { row.ClearBitsInRange(1, 3, 4); };
    EXPECT_EQ(After({{0, 9, 3}}, clear), (Runs{{0, 2, 3}, {3, 4, 2}, {5, 9, 3}}));
    EXPECT_EQ(After({{0, 9, 1}}, clear), (Runs{{0, 2, 1}, {5, 9, 1}}));
    EXPECT_EQ(After({{0, 3, 2}, {4, 4, 1}}, clear), (Runs{{0, 3, 2}}));
}
