/*
 * Checks tables of runs, where a row holds a key and the start and end of each run in turn. The
 * first tests combine, widen and cut rows; the last walks from run to run, removing each one as it
 * goes.
 */
#include "contours/runs/RunPaths.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;

RunList Combined(void (*combine)(RunTable&, const RunTable&), RunList own, RunList other)
{
    RunTable table{{7, std::move(own)}};
    // The row at 3 covers the whole range, so mixing up rows would change the result. Key 7 is the
    // highest, which leaves the wanted row at the back.
    combine(table, {{3, {-100, 100}}, {7, std::move(other)}});
    return table.back().values;
}

TEST(RunTable, CombinesRowsOfTheSameKey)
{
    // Runs that only touch, at 5, stay apart; those that overlap, 20 to 30 and 25 to 40, become
    // one.
    EXPECT_THAT(Combined(RunTableUnion, {0, 5, 20, 30}, {5, 10, 25, 40}), ElementsAre(0, 5, 5, 10, 20, 40));
    EXPECT_THAT(Combined(RunTableSubtract, {0, 10, 12, 13, 20, 30}, {2, 3, 10, 15, 20, 25}),
                ElementsAre(0, 2, 3, 10, 25, 30));
    EXPECT_THAT(Combined(RunTableKeepHit, {0, 10, 20, 30, 40, 50}, {-1, 5, 30, 45}), ElementsAre(20, 30));

    const RunTable other{{0, {1, 2}}, {9, {3, 4}}};
    RunTable table{{5, {6, 7}}};
    RunTableSubtract(table, other);
    RunTableUnion(table, other);
    EXPECT_EQ(table, (RunTable{other[0], {5, {6, 7}}, other[1]}));
    RunTableKeepHit(table, other);
    RunList keys{0, 5, 9, 11};
    RunListFilter(keys, table);
    EXPECT_THAT(keys, ElementsAre(0, 9, 11));
    EXPECT_THAT(TakeMessages(), ElementsAre("Error in filter list"));
}

TEST(RunTable, WidensNarrowRunsAndClosesNarrowGaps)
{
    RunTable table{{0, {100, 200}}, {1, {0, 10000, 11000, 20000, 22500, 30000}}};
    // The run of 100 grows about its middle: 150 - 1250 = -1100 and 150 + 1250 = 1400. The gap of
    // 1000 closes, but the one of exactly 2500 stays.
    RunTableWidenAndClose(table, 2500, 2500);
    EXPECT_EQ(table, (RunTable{{0, {-1100, 1400}}, {1, {0, 20000, 22500, 30000}}}));
    RunTableRemoveNarrow(table, 7500);
    EXPECT_EQ(table, (RunTable{{0, {}}, {1, {0, 20000, 22500, 30000}}}));
}

TEST(RunTable, PerforatesAtTheLinesOfAGrid)
{
    const struct {
        decltype(&RunTablePerforate) cut;
        int32_t stub, offset;
        RunList run, expected;
    } cases[] = {
        {RunTablePerforate, 20, 0, {0, 200}, {0, 20, 80, 120, 180, 200}},
        {RunTablePerforate, 20, 5, {90, 230}, {90, 100, 105, 125, 175, 195, 200, 230}},
        {RunTablePerforate, 20, 40, {100, 200}, {140, 160}},
        {RunTablePerforate, 20, 5, {10, 150}, {10, 150}},
        {RunTablePerforateBorders, 20, 5, {10, 150}, {10, 25, 75, 95, 105, 125}},
        {RunTablePerforateBorders, 20, 5, {15, 85}, {15, 25, 75, 85}},
        {RunTablePerforateBorders, 20, 5, {30, 70}, {}},
        {RunTablePerforateBorders, 20, 11, {10, 150}, {10, 31, 69, 89, 111, 131}},
    };
    // The lines are at 0, 100 and 200. For borders with offset 5, the stubs lie 5 to 25 from each
    // line on both sides, so the run from 10 to 150 leaves 10 to 25, 75 to 95 and 105 to 125. With
    // offset 40 the stubs of two neighbouring lines coincide at 140 to 160.
    for (const auto& [cut, stub, offset, run, expected] : cases) {
        RunTable table{{0, run}};
        cut(table, {.stubLength = stub, .offset = offset, .origin = -100, .spacing = 100});
        EXPECT_EQ(table[0].values, expected);
    }
}

TEST(RunPaths, SnakeThroughEveryRunOnce)
{
    const auto walk = [](decltype(&RunTableNextUp) findNext, bool fromTop) {
        RunTable table{{0, {0, 10, 50, 60}}, {1, {}}, {2, {0, 12}}, {3, {1, 9}}};
        RunList path;
        for (auto run = RunTableFirstRun(table, fromTop); run;) {
            path.insert(path.end(), {table[run->row].key, table[run->row].values[run->index]});
            // The search starts from the present run, so it comes before the removal.
            auto next = findNext(table, *run);
            RunTableRemoveRun(table, *run, next);
            run = next;
        }
        return path;
    };
    // The row and the start of each run.
    EXPECT_THAT(walk(RunTableNextUp, false), ElementsAre(0, 0, 2, 12, 3, 1, 0, 50));
    EXPECT_THAT(walk(RunTableNextDown, true), ElementsAre(3, 1, 2, 12, 0, 0, 0, 50));
    EXPECT_THAT(walk(RunTableNearestBelow, true), ElementsAre(3, 1, 2, 12, 0, 0));

    // A single value makes no run, so the search gives up with a message.
    RunTable odd{{0, {0, 1}}, {1, {4}}};
    EXPECT_FALSE(RunTableNextUp(odd, {0, 0}));
    EXPECT_THAT(TakeMessages(), ElementsAre("Error Reading Tabel"));
}

} // namespace
