/*
 * Works out which run a path visits next, measured from the end of the current one. Each public
 * search builds a short-lived NearestRun, which looks through the current row, if asked to, and
 * the closest row with runs in the chosen direction, and may swap bounds in the table as it goes.
 * The run just left is removed only after the next is known, and the next place is passed along so
 * that its index stays right.
 */
#include "contours/runs/RunPaths.h"

#include "core/feedback/Messages.h"
#include "core/geometry/Vec.h"

namespace {

constexpr int kUp = 1;
constexpr int kDown = -1;

bool HasPairs(const RunRow& row)
{
    if (row.values.size() % 2 != 0)
        Warnf("Error Reading Tabel");
    return row.values.size() % 2 == 0;
}

std::optional<size_t> FindRowWithRuns(const RunTable& table, int64_t row, int step)
{
    // The row number is signed so that stepping down past row 0 gives -1 and ends the loop.
    for (; row >= 0 && row < std::ssize(table); row += step) {
        if (!table[row].values.empty())
            return row;
    }
    return std::nullopt;
}

class NearestRun {
public:
    NearestRun(RunTable& table, MRunPlace current)
        : m_table(table)
        , m_current(current)
    {
    }

    std::optional<MRunPlace> Find(int step, bool inOwnRow)
    {
        const auto neighbour = FindRowWithRuns(m_table, static_cast<int64_t>(m_current.row) + step, step);
        // Search reads the value after each start, so both rows must hold whole pairs before
        // either is searched.
        if (!HasPairs(m_table[m_current.row]) || (neighbour && !HasPairs(m_table[*neighbour])))
            return std::nullopt;
        // The own row goes first and Search takes only a strictly nearer run, so a tie stays in
        // the own row.
        if (inOwnRow)
            Search(m_current.row);
        if (neighbour)
            Search(*neighbour);
        if (m_best)
            return m_best;
        // No row beyond the current one has runs, so when that is also the first with any, the path ends.
        const std::optional<MRunPlace> first = RunTableFirstRun(m_table, step == kDown);
        return first && first->row != m_current.row ? first : std::nullopt;
    }

private:
    void Search(size_t row)
    {
        const RunRow& own = m_table[m_current.row];
        const double end = own.values[m_current.index + 1];
        const double across = static_cast<double>(m_table[row].key) - own.key;
        RunList& values = m_table[row].values;
        for (size_t index = 0; index < values.size(); index += 2) {
            if (MRunPlace{row, index} == m_current)
                continue;
            const double toStart = Length(Vec2d{values[index] - end, across});
            const double toEnd = Length(Vec2d{values[index + 1] - end, across});
            if (std::min(toStart, toEnd) >= m_distance)
                continue;
            // With the current run ending at 100, a run 40 to 90 in the same row is 60 away by its
            // start and 10 by its end, so it becomes 90 to 40. It stays turned even if a nearer
            // run turns up later.
            if (toEnd < toStart)
                std::swap(values[index], values[index + 1]);
            m_distance = std::min(toStart, toEnd);
            m_best = {row, index};
        }
    }

    RunTable& m_table;
    MRunPlace m_current;
    std::optional<MRunPlace> m_best;
    double m_distance = kLargestDouble;
};

} // namespace

bool RunTableCheckPairs(const RunTable& table)
{
    // Stops at the first odd row, so one call gives at most one warning.
    return std::all_of(table.begin(), table.end(), HasPairs);
}

std::optional<MRunPlace> RunTableFirstRun(const RunTable& table, bool fromTop)
{
    const auto row =
        fromTop ? FindRowWithRuns(table, std::ssize(table) - 1, kDown) : FindRowWithRuns(table, 0, kUp);
    return row ? std::optional(MRunPlace{*row, 0}) : std::nullopt;
}

void RunTableRemoveRun(RunTable& table, MRunPlace run, std::optional<MRunPlace>& next)
{
    RunList& values = table[run.row].values;
    const auto start = values.begin() + static_cast<ptrdiff_t>(run.index);
    values.erase(start, start + 2);
    // Erasing two values shifts the later runs of the row: removing index 2 turns a next index of
    // 6 into 4.
    if (next && next->row == run.row && next->index > run.index)
        next->index -= 2;
}

std::optional<MRunPlace> RunTableNextUp(RunTable& table, MRunPlace current)
{
    return NearestRun(table, current).Find(kUp, true);
}

std::optional<MRunPlace> RunTableNextDown(RunTable& table, MRunPlace current)
{
    return NearestRun(table, current).Find(kDown, true);
}

std::optional<MRunPlace> RunTableNearestAbove(RunTable& table, MRunPlace current)
{
    return NearestRun(table, current).Find(kUp, false);
}

std::optional<MRunPlace> RunTableNearestBelow(RunTable& table, MRunPlace current)
{
    return NearestRun(table, current).Find(kDown, false);
}
