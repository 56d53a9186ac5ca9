/*
 * Combines and reshapes regions held as rows of sorted bounds. Union and difference merge the
 * bounds of two rows in one pass, where an odd number of bounds passed in a list means being
 * inside one of its runs. Perforating instead gathers the bounds of all pieces in any order, sorts
 * them, and leaves it to the closing and narrow-run steps to join or drop slivers. The merging and
 * the key lookups rely on ascending order.
 */
#include "contours/runs/RunTable.h"

#include "core/feedback/Messages.h"
#include "core/geometry/Vec.h"

namespace {

constexpr int32_t kKeyOfFirstRow = 1;
/// Perforating leaves seams and slivers narrower than this.
constexpr int32_t kSliver = 2;

bool KeyIsBelow(const RunRow& row, int32_t key)
{
    return row.key < key;
}

int32_t Saturated(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Absolute, so that a run with swapped bounds has a width too, and in 64 bits because the
// difference of two coordinates may not fit in 32.
int64_t Width(int32_t start, int32_t end)
{
    return std::abs(int64_t{end} - start);
}

/// Calls `combine` for each row with the values of the other table's row of that key, if there is one.
void CombineRows(RunTable& table, const RunTable& other, RunList (*combine)(const RunList&, const RunList&))
{
    if (table.empty())
        RunTableAddRow(table, kKeyOfFirstRow);
    const RunList none;
    auto match = other.begin();
    for (RunRow& row : table) {
        match = std::lower_bound(match, other.end(), row.key, KeyIsBelow);
        const bool found = match != other.end() && match->key == row.key;
        // A matched row is used up, so rows that share a key pair off one to one. A row without a
        // partner meets an empty list, which leaves it whole in Difference and empties it in
        // HitRuns.
        row.values = combine(row.values, found ? (match++)->values : none);
    }
}

RunList Difference(const RunList& runs, const RunList& cuts)
{
    RunList result;
    size_t run = 0;
    size_t cut = 0;
    while (run < runs.size()) {
        const int32_t value = cut < cuts.size() ? std::min(runs[run], cuts[cut]) : runs[run];
        // Runs 10 to 50 less a cut 20 to 30 give 10, 20, 30, 50. Both lists step over a shared
        // bound together, so a cut from 10 to 30 gives just 30, 50 with no empty run at 10.
        run += runs[run] == value;
        cut += cut < cuts.size() && cuts[cut] == value;
        const bool inside = run % 2 == 1 && cut % 2 == 0;
        if (inside != (result.size() % 2 == 1))
            result.push_back(value);
    }
    return result;
}

RunList HitRuns(const RunList& runs, const RunList& hits)
{
    RunList result;
    size_t hit = 0;
    for (size_t run = 0; run + 1 < runs.size(); run += 2) {
        // Only the starts of hits count, hence the steps of two. A hit is not used up by a match:
        // one that starts at 20 keeps both 10 to 20 and 20 to 30.
        while (hit < hits.size() && hits[hit] < runs[run])
            hit += 2;
        if (hit < hits.size() && hits[hit] <= runs[run + 1])
            result.insert(result.end(), {runs[run], runs[run + 1]});
    }
    return result;
}

int64_t FirstGridLineFrom(int32_t position, const MPerforation& grid)
{
    const int64_t distance = std::max<int64_t>(int64_t{position} - grid.origin, 0);
    // Rounds up to a line: with origin 0 and spacing 100, position 250 gives 300 and 200 stays
    // 200. A position before the origin gives the origin.
    return grid.origin + (distance + grid.spacing - 1) / grid.spacing * grid.spacing;
}

/// Adds what lies from `start` to `end` of the solid pieces of the period that begins at `line`.
void AddPeriod(RunList& values, int64_t line, const MPerforation& pattern, int32_t start, int32_t end)
{
    const int64_t first = line + pattern.offset;
    const int64_t last = line + pattern.spacing - pattern.offset;
    const auto add = [&](int64_t value) { values.push_back(std::clamp(Saturated(value), start, end)); };
    add(first);
    add(last);
    if (first + pattern.stubLength < last - pattern.stubLength) {
        add(first + pattern.stubLength);
        add(last - pattern.stubLength);
    }
}

void CutWholePeriods(RunList& values, int32_t start, int32_t end, const MPerforation& pattern)
{
    values.insert(values.end(), {start, end});
    int64_t line = FirstGridLineFrom(start, pattern);
    if (line + pattern.spacing > end)
        return;
    // With that pattern, a run 30 to 350 keeps 30 to 100 and 300 to 350 whole, and the periods
    // from 100 to 300 are cut. A run that holds no whole period has returned above uncut.
    values.push_back(Saturated(line));
    for (; line + pattern.spacing <= end; line += pattern.spacing)
        AddPeriod(values, line, pattern, INT32_MIN, INT32_MAX);
    values.push_back(Saturated(line));
}

void CutAllPeriods(RunList& values, int32_t start, int32_t end, const MPerforation& pattern)
{
    // Each end of the run twice, as empty runs: a piece that starts or stops within a sliver of an end of
    // the run is then carried on to that end.
    values.insert(values.end(), {start, end, start, end});
    // Starts a period early because the run may begin in the middle of one. Pieces outside the run
    // are clamped to empty runs at its ends, which Perforate removes.
    for (int64_t line = FirstGridLineFrom(start, pattern) - pattern.spacing; line <= end;
         line += pattern.spacing)
        AddPeriod(values, line, pattern, start, std::max(start, end));
}

void Perforate(RunTable& table, const MPerforation& pattern, decltype(CutAllPeriods) cutRun)
{
    if (pattern.spacing <= 0)
        return;
    for (RunRow& row : table) {
        RunList pieces;
        for (size_t run = 0; run + 1 < row.values.size(); run += 2)
            cutRun(pieces, row.values[run], row.values[run + 1], pattern);
        std::sort(pieces.begin(), pieces.end());
        row.values = std::move(pieces);
    }
    // A minimum width of 0 widens nothing, so this only joins pieces less than kSliver apart. It
    // must come before the removal, or narrow pieces that belong to a neighbour would be lost.
    RunTableWidenAndClose(table, 0, kSliver);
    RunTableRemoveNarrow(table, kSliver);
}

} // namespace

void RunListInsert(RunList& list, int32_t value)
{
    list.insert(std::lower_bound(list.begin(), list.end(), value), value);
}

void RunListInsertUnique(RunList& list, int32_t value)
{
    if (!std::binary_search(list.begin(), list.end(), value))
        RunListInsert(list, value);
}

RunList RunListUnion(const RunList& first, const RunList& second)
{
    RunList result;
    size_t inFirst = 0;
    size_t inSecond = 0;
    while (inFirst < first.size() || inSecond < second.size()) {
        // On a tie the bound of `first` is taken first. So 10 to 20 with a second list of 20 to 30
        // gives 10, 20, 20, 30, while the same lists the other way round give 10, 30.
        const bool takeFirst =
            inSecond == second.size() || (inFirst < first.size() && first[inFirst] <= second[inSecond]);
        const int32_t value = takeFirst ? first[inFirst++] : second[inSecond++];
        const bool inside = inFirst % 2 == 1 || inSecond % 2 == 1;
        if (inside != (result.size() % 2 == 1))
            result.push_back(value);
    }
    return result;
}

void RunListFilter(RunList& keys, const RunTable& table)
{
    for (auto key = keys.begin(); key != keys.end();) {
        const auto row = std::lower_bound(table.begin(), table.end(), *key, KeyIsBelow);
        if (row == table.end() || row->key != *key) {
            Warnf("Error in filter list");
            // The keys after this one stay unfiltered.
            return;
        }
        key = row->values.empty() ? keys.erase(key) : key + 1;
    }
}

RunRow& RunTableAddRow(RunTable& table, int32_t key)
{
    // The reference holds only until rows are next added to or removed from the table.
    return *table.insert(std::lower_bound(table.begin(), table.end(), key, KeyIsBelow), {.key = key});
}

void RunTableUnion(RunTable& table, const RunTable& other)
{
    // Ensures that `united` has a last row to compare with once the main loop is done.
    if (table.empty())
        RunTableAddRow(table, kKeyOfFirstRow);
    RunTable united;
    auto added = other.begin();
    for (RunRow& row : table) {
        while (added != other.end() && added->key < row.key)
            united.push_back(*added++);
        if (added != other.end() && added->key == row.key)
            row.values = RunListUnion(row.values, (added++)->values);
        united.push_back(std::move(row));
    }
    for (; added != other.end(); ++added) {
        // Only rows out of key order in `other` get here; this one and those after it are dropped.
        if (added->key < united.back().key) {
            Warnf("error in Combining Tables (899)");
            break;
        }
        united.push_back(*added);
    }
    table = std::move(united);
}

void RunTableSubtract(RunTable& table, const RunTable& other)
{
    CombineRows(table, other, Difference);
}

void RunTableKeepHit(RunTable& table, const RunTable& other)
{
    CombineRows(table, other, HitRuns);
}

void RunTableWidenAndClose(RunTable& table, int32_t minimumWidth, int32_t minimumGap)
{
    for (RunRow& row : table) {
        RunList result;
        for (size_t run = 0; run + 1 < row.values.size(); run += 2) {
            int32_t start = row.values[run];
            int32_t end = row.values[run + 1];
            if (Width(start, end) < minimumWidth) {
                // Halving before adding keeps the sum within 32 bits. A run 100 to 104 with a
                // minimum width of 10 has its middle at 102 and becomes 97 to 107.
                const int64_t middle = end / 2 + start / 2;
                start = Saturated(middle - minimumWidth / 2);
                end = Saturated(middle + minimumWidth / 2);
            }
            // Widening can push a start back over the previous run, which makes the gap negative
            // and joins the two. The larger end is kept in case the previous run reaches further.
            if (!result.empty() && int64_t{start} - result.back() < minimumGap)
                result.back() = std::max(result.back(), end);
            else
                result.insert(result.end(), {start, end});
        }
        row.values = std::move(result);
    }
}

void RunTableRemoveNarrow(RunTable& table, int32_t minimumWidth)
{
    for (RunRow& row : table) {
        RunList kept;
        for (size_t run = 0; run + 1 < row.values.size(); run += 2) {
            if (Width(row.values[run], row.values[run + 1]) >= minimumWidth)
                kept.insert(kept.end(), {row.values[run], row.values[run + 1]});
        }
        row.values = std::move(kept);
    }
}

void RunTablePerforate(RunTable& table, const MPerforation& perforation)
{
    Perforate(table, perforation, CutWholePeriods);
}

void RunTablePerforateBorders(RunTable& table, const MPerforation& perforation)
{
    Perforate(table, perforation, CutAllPeriods);
}
