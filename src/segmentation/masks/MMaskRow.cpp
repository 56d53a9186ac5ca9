/*
 * Keeps the masks of an image row as sorted runs and edits those instead of single pixels. Lookups
 * by column go through FindRun(), which relies on the runs staying in order and apart. AddRun()
 * and ClearBitsInRange() first split runs at the borders of a change with CutBefore(), since
 * relabelling works on whole runs. The flood steps sweep the row from left to right and hand
 * `position` on from call to call, so that runs already passed are not searched again.
 * FindRunsInRange() makes runs from grey values.
 */
#include "segmentation/masks/MMaskRow.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

/// Reads a list of runs from the left; the first of them may be used up bit by bit.
class RunReader {
public:
    explicit RunReader(std::span<const MMaskRun> runs)
        : m_runs(runs)
        , m_start(runs.empty() ? 0 : runs.front().x0)
    {
    }

    [[nodiscard]] bool IsDone() const { return m_runs.empty(); }
    [[nodiscard]] int GetStart() const { return IsDone() ? kBehindAll : m_start; }
    /// The last column up to which nothing changes in this list, seen from `column`.
    [[nodiscard]] int GetSteadyEnd(int column) const
    {
        return GetStart() > column ? GetStart() - 1 : m_runs.front().x1;
    }

    /// The bits on the columns, which are used up by this.
    MaskBits Take(int first, int last)
    {
        // Expects `last` to be no further than GetSteadyEnd(first). A run that goes on behind
        // `last` stays at the front with a later start.
        if (GetStart() > first)
            return 0;
        const MMaskRun run = m_runs.front();
        if (last == run.x1)
            *this = RunReader(m_runs.subspan(1));
        else
            m_start = last + 1;
        return run.bits;
    }

private:
    // Greater than any 16-bit column, so in MergeOr() a list that is used up never decides where
    // the next piece starts or ends.
    static constexpr int kBehindAll = 1 << 16;

    std::span<const MMaskRun> m_runs;
    int m_start;
};

/// Sets flags[i] to whether pixel i lies in the range. Blocks of a fixed size let the compiler use vectors.
void FlagRange(std::span<const uint8_t> pixels, uint8_t low, uint8_t high, uint8_t* flags)
{
    constexpr size_t kBlock = 16;
    // One comparison tests both limits, because a pixel below `low` wraps around: for 100 to 150
    // the width is 50, and pixel 90 gives 246.
    const auto flag = [low, width = static_cast<uint8_t>(high - low)](uint8_t pixel) -> uint8_t {
        return static_cast<uint8_t>(pixel - low) <= width;
    };
    size_t done = 0;
    for (; done + kBlock <= pixels.size(); done += kBlock) {
        uint8_t block[kBlock];
        for (size_t i = 0; i < kBlock; ++i)
            block[i] = flag(pixels[done + i]);
        std::memcpy(flags + done, block, kBlock);
    }
    std::transform(pixels.begin() + static_cast<ptrdiff_t>(done), pixels.end(), flags + done, flag);
}

} // namespace

void FindRunsInRange(std::span<const uint8_t> pixels, uint8_t low, uint8_t high, MaskBits bits,
                     std::vector<MMaskRun>& runs)
{
    runs.clear();
    // The width in FlagRange() would wrap here: 10 to 5 would give 251 and match almost every
    // pixel.
    if (low > high)
        return;
    std::string flags(pixels.size(), 0);
    FlagRange(pixels, low, high, reinterpret_cast<uint8_t*>(flags.data()));
    // Flags 0 1 1 0 1 give the runs 1-2 and 4-4. When nothing more is found, find() returns npos,
    // which ends the loop and, for a run that reaches the last pixel, is cut down to the size.
    for (size_t start = flags.find('\1'); start < flags.size();) {
        const size_t end = std::min(flags.find('\0', start), flags.size());
        runs.emplace_back(static_cast<int>(start), static_cast<int>(end) - 1, bits);
        start = flags.find('\1', end);
    }
}

int MMaskRow::FindRun(int column) const
{
    // The ends ascend because the runs are sorted and do not overlap, so a binary search over them
    // works.
    const auto run = std::ranges::lower_bound(m_runs, column, std::less(), &MMaskRun::x1);
    return static_cast<int>(run - m_runs.begin());
}

MaskBits MMaskRow::BitsAt(int column) const
{
    const int index = FindRun(column);
    return index < GetCount() && m_runs[index].x0 <= column ? m_runs[index].bits : 0;
}

// A run that carries several of the bits is counted once.
int MMaskRow::CountPixels(MaskBits bits) const
{
    int count = 0;
    for (const MMaskRun& run : m_runs)
        count += run.HasAny(bits) ? run.x1 - run.x0 + 1 : 0;
    return count;
}

MaskBits MMaskRow::AllBits() const
{
    MaskBits bits = 0;
    for (const MMaskRun& run : m_runs)
        bits |= run.bits;
    return bits;
}

void MMaskRow::InsertRun(MMaskRun run, int after)
{
    m_runs.insert(m_runs.begin() + (after + 1), run);
}

void MMaskRow::RemoveRuns(int first, int last)
{
    m_runs.erase(m_runs.begin() + first, m_runs.begin() + (last + 1));
}

// Replaces the runs held so far. The copy is complete before the assignment, so `other` may be
// this same row.
void MMaskRow::CopyRuns(const MMaskRow& other, int first, int last)
{
    m_runs = std::vector(other.m_runs.begin() + first, other.m_runs.begin() + (last + 1));
}

void MMaskRow::TakeRuns(MMaskRow& other)
{
    m_runs = std::exchange(other.m_runs, {});
}

void MMaskRow::MergeOr(std::span<const MMaskRun> runs)
{
    if (runs.empty())
        return;
    if (m_runs.empty()) {
        m_runs.assign(runs.begin(), runs.end());
        return;
    }

    std::vector<MMaskRun> merged;
    merged.reserve(m_runs.size() + runs.size());
    RunReader own(m_runs);
    RunReader added(runs);
    // Each turn emits one piece on which neither list changes. Own run 2-8 with bits 1 and added
    // run 5-12 with bits 2 give 2-4 with 1, 5-8 with 3 and 9-12 with 2. Both readers look into the
    // old runs, so the result is built apart.
    while (!own.IsDone() || !added.IsDone()) {
        const int first = std::min(own.GetStart(), added.GetStart());
        const int last = std::min(own.GetSteadyEnd(first), added.GetSteadyEnd(first));
        merged.emplace_back(first, last, own.Take(first, last) | added.Take(first, last));
    }
    m_runs = std::move(merged);
}

// Goes from run to run, with `column` as the first column still to be covered. Adding bits 1 to
// columns 3-12 of a row with 2-4 (bits 1) and 8-9 (bits 2) keeps 2-4, inserts 5-7, turns 8-9 into
// bits 3 and appends 10-12.
void MMaskRow::AddRun(int x0, int x1, MaskBits bits, int start)
{
    int column = x0;
    for (int index = std::max(start, FindRun(x0)); column <= x1; ++index) {
        if (index >= GetCount() || m_runs[index].x0 > x1) {
            InsertRun({column, x1, bits}, std::min(index, GetCount()) - 1);
            return;
        }
        if (m_runs[index].bits == bits) {
            Widen(index, column, x1);
        } else if (m_runs[index].x0 > column) {
            InsertRun({column, m_runs[index].x0 - 1, bits}, index - 1);
        } else {
            CutBefore(column);
            CutBefore(x1 + 1);
            // The first cut may have put a new run in front, which moves the piece to be changed
            // one place on.
            index = FindRun(column);
            m_runs[index].bits |= bits;
        }
        column = m_runs[index].x1 + 1;
    }
}

// Must not run into the next run. One with equal bits is met edge to edge and widened in
// AddRun()'s next turn; before one with other bits this run keeps its end, and AddRun() fills the
// gap.
void MMaskRow::Widen(int index, int x0, int x1)
{
    MMaskRun& run = m_runs[index];
    int last = std::max<int>(run.x1, x1);
    if (index + 1 < GetCount() && m_runs[index + 1].x0 <= x1) {
        const MMaskRun& next = m_runs[index + 1];
        last = next.bits == run.bits ? next.x0 - 1 : run.x1;
    }
    run = {std::min<int>(run.x0, x0), last, run.bits};
}

void MMaskRow::ClearBits(MaskBits bits)
{
    if (ReplaceBits(bits, 0))
        RemoveEmptyRuns();
}

void MMaskRow::ClearBitsInRange(MaskBits bits, int x0, int x1)
{
    if (x0 > x1)
        return;
    // Clearing 3-5 in a run 0-9 needs both cuts, giving 0-2, 3-5 and 6-9; otherwise the whole run
    // would lose the bits.
    if (BitsAt(x0) & bits)
        CutBefore(x0);
    if (BitsAt(x1) & bits)
        CutBefore(x1 + 1);
    int position = 0;
    if (RelabelOverlapping(x0, x1, bits, 0, position))
        RemoveEmptyRuns();
}

// A run without bits would still pass for covered columns in FindRun() and FillGap().
void MMaskRow::RemoveEmptyRuns()
{
    std::erase_if(m_runs, [](const MMaskRun& run) { return run.bits == 0; });
    if (m_runs.empty())
        m_runs.shrink_to_fit();
}

// With a target of 0, runs without bits can remain; ClearBits() removes them afterwards.
bool MMaskRow::ReplaceBits(MaskBits source, MaskBits target)
{
    return RelabelWhere(source, source, target);
}

bool MMaskRow::AddBits(MaskBits source, MaskBits target)
{
    return RelabelWhere(source, 0, target);
}

bool MMaskRow::RelabelWhere(MaskBits wanted, MaskBits cleared, MaskBits added)
{
    bool found = false;
    for (MMaskRun& run : m_runs) {
        if (run.HasAny(wanted)) {
            run.Relabel(cleared, added);
            found = true;
        }
    }
    return found;
}

void MMaskRow::MoveBitsWhereAll(MaskBits source, MaskBits target)
{
    for (MMaskRun& run : m_runs) {
        if (run.HasAll(source))
            run.Relabel(source, target);
    }
}

// The left piece keeps its index and the right one follows it, so later indices move up by one.
void MMaskRow::CutBefore(int column)
{
    const int index = FindRun(column);
    if (index == GetCount() || m_runs[index].x0 >= column)
        return;
    const MMaskRun whole = m_runs[index];
    m_runs[index] = {whole.x0, column - 1, whole.bits};
    InsertRun({column, whole.x1, whole.bits}, index);
}

bool MMaskRow::RelabelOverlapping(int x0, int x1, MaskBits source, MaskBits target, int& position)
{
    bool changed = false;
    // Stepping past the relabelled run ends the loop even when source and target share a bit.
    for (; RelabelFirstOverlapping(x0, x1, source, target, position); ++position)
        changed = true;
    return changed;
}

bool MMaskRow::PropagateRelabel(const MMaskRow& from, MaskBits source, MaskBits target)
{
    bool changed = false;
    // Both rows are sorted, so one position serves all runs of `from` and the two rows are walked
    // once.
    int position = 0;
    for (const MMaskRun& run : from.m_runs) {
        if (run.HasAny(target))
            changed |= RelabelOverlapping(run.x0, run.x1, source, target, position);
    }
    return changed;
}

// On success `position` stays at the relabelled run; otherwise it stands at the first run behind
// the columns, or at the count.
bool MMaskRow::RelabelFirstOverlapping(int x0, int x1, MaskBits source, MaskBits target, int& position)
{
    for (; position < GetCount() && m_runs[position].x0 <= x1; ++position) {
        MMaskRun& run = m_runs[position];
        if (run.x1 >= x0 && run.HasAny(source)) {
            run.Relabel(source, target);
            return true;
        }
    }
    return false;
}

// Only the search is limited to the window: a run that meets it is relabelled over its whole
// length.
bool MMaskRow::PropagateGrow(int x0, int x1, int xMin, int xMax, MaskBits source, MaskBits target,
                             int& position)
{
    return x1 >= xMin && x0 <= xMax
           && RelabelFirstOverlapping(std::max(x0, xMin), std::min(x1, xMax), source, target, position);
}

// Looks in turn at the gap before each run and at the run itself. With walls at 10-20 and 40-50,
// columns 15-30 miss the gap before 10 but meet 21-39, which is filled whole. `position` is left
// at the filled run, and a repeated call passes over it because it now carries the fill.
bool MMaskRow::FillGap(int x0, int x1, MaskBits wall, MaskBits fill, int& position, int xMin, int xMax)
{
    for (position = std::clamp(position, FindRun(x0), GetCount());; ++position) {
        const bool isBehindLast = position == GetCount();
        const int gapFirst = position == 0 ? xMin : m_runs[position - 1].x1 + 1;
        const int gapLast = isBehindLast ? xMax : m_runs[position].x0 - 1;
        if (std::max(gapFirst, x0) <= std::min(gapLast, x1)) {
            InsertRun({gapFirst, gapLast, fill}, position - 1);
            return true;
        }
        if (isBehindLast || m_runs[position].x0 > x1)
            return false;
        // A run of other masks counts as empty space; it keeps its bits and gains the fill.
        if (!m_runs[position].HasAny(wall | fill)) {
            m_runs[position].bits |= fill;
            return true;
        }
    }
}

bool MMaskRow::PropagateFillGap(int x0, int x1, int xMin, int xMax, MaskBits wall, MaskBits fill,
                                int& position)
{
    return x1 >= xMin && x0 <= xMax
           && FillGap(std::max(x0, xMin), std::min(x1, xMax), wall, fill, position, xMin, xMax);
}
