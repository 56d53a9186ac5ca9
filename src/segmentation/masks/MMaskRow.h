#pragma once

#include "segmentation/masks/MMaskTable.h"

#include <span>
#include <vector>

/// Neighbouring voxels of a row that belong to the same masks. Both columns are included.
struct MMaskRun {
    int16_t x0 = 0;
    int16_t x1 = 0;
    MaskBits bits = 0;

    constexpr MMaskRun() = default;
    constexpr MMaskRun(int first, int last, MaskBits masks)
        : x0(static_cast<int16_t>(first))
        , x1(static_cast<int16_t>(last))
        , bits(masks)
    {
    }

    [[nodiscard]] constexpr bool HasAny(MaskBits masks) const { return (bits & masks) != 0; }
    [[nodiscard]] constexpr bool HasAll(MaskBits masks) const { return (bits & masks) == masks; }
    constexpr void Relabel(MaskBits source, MaskBits target) { bits = (bits & ~source) | target; }
    bool operator==(const MMaskRun&) const = default;
};

/// The runs of one row, sorted by column and never overlapping. Runs may touch, even with equal bits.
/// Unless it says "all", an operation acts on the runs that carry any of the bits given.
class MMaskRow {
public:
    MMaskRow() = default;
    explicit MMaskRow(std::vector<MMaskRun> runs)
        : m_runs(std::move(runs))
    {
    }

    [[nodiscard]] std::span<const MMaskRun> GetRuns() const { return m_runs; }
    [[nodiscard]] int GetCount() const { return static_cast<int>(m_runs.size()); }
    /// The first run that ends at or after the column; the count when there is none.
    [[nodiscard]] int FindRun(int column) const;
    /// The masks that cover a column; 0 outside every run.
    [[nodiscard]] MaskBits BitsAt(int column) const;
    [[nodiscard]] int CountPixels(MaskBits bits) const;
    [[nodiscard]] MaskBits AllBits() const;

    /// Puts the run behind run `after`; -1 puts it first.
    void InsertRun(MMaskRun run, int after);
    void RemoveRuns(int first, int last);
    void CopyRuns(const MMaskRow& other, int first, int last);
    void TakeRuns(MMaskRow& other);

    /// Adds sorted runs that do not overlap each other. The result is cut at every border of either.
    void MergeOr(std::span<const MMaskRun> runs);
    /// Adds the bits to the columns. A run that has exactly these bits and overlaps them is widened.
    void AddRun(int x0, int x1, MaskBits bits, int start = 0);
    void ClearBits(MaskBits bits);
    void ClearBitsInRange(MaskBits bits, int x0, int x1);
    // These two are true when a run carried a source bit.
    bool ReplaceBits(MaskBits source, MaskBits target);
    bool AddBits(MaskBits source, MaskBits target);
    void MoveBitsWhereAll(MaskBits source, MaskBits target);
    /// Splits the run that covers both this column and the one before it.
    void CutBefore(int column);

    // The steps of the floods. Each searches from run `position` on and leaves there where it stopped.

    /// Relabels every source run that meets the columns.
    bool RelabelOverlapping(int x0, int x1, MaskBits source, MaskBits target, int& position);
    /// Relabels every source run that meets a target run of the neighbouring row `from`.
    bool PropagateRelabel(const MMaskRow& from, MaskBits source, MaskBits target);
    /// Relabels the first source run that meets the columns.
    bool RelabelFirstOverlapping(int x0, int x1, MaskBits source, MaskBits target, int& position);
    /// The same for those of the columns that lie within xMin to xMax.
    bool PropagateGrow(int x0, int x1, int xMin, int xMax, MaskBits source, MaskBits target, int& position);
    /// Fills the first empty stretch that meets the columns: a gap, or a run that is neither wall nor fill.
    /// xMin and xMax limit the stretches at the two ends of the row.
    bool FillGap(int x0, int x1, MaskBits wall, MaskBits fill, int& position, int xMin, int xMax);
    /// The same for those of the columns that lie within xMin to xMax.
    bool PropagateFillGap(int x0, int x1, int xMin, int xMax, MaskBits wall, MaskBits fill, int& position);

private:
    /// Stretches a run over the columns, as far as the run behind it allows.
    void Widen(int index, int x0, int x1);
    bool RelabelWhere(MaskBits wanted, MaskBits cleared, MaskBits added);
    void RemoveEmptyRuns();

    std::vector<MMaskRun> m_runs;
};

/// Replaces `runs` by the longest runs of the pixels that lie from `low` to `high`.
void FindRunsInRange(std::span<const uint8_t> pixels, uint8_t low, uint8_t high, MaskBits bits,
                     std::vector<MMaskRun>& runs);
