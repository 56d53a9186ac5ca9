#pragma once

#include <cstdint>
#include <vector>

// A region as scan lines, in units of 0.0001 mm.

/// Ascending coordinates. In a row, the first and second bound a run inside the region, and so on.
using RunList = std::vector<int32_t>;

struct RunRow {
    /// The coordinate of the scan line.
    int32_t key = 0;
    RunList values;

    bool operator==(const RunRow&) const = default;
};

/// Rows by ascending key. A key may occur twice.
using RunTable = std::vector<RunRow>;

void RunListInsert(RunList& list, int32_t value);
void RunListInsertUnique(RunList& list, int32_t value);
/// A run of `first` that ends where one of `second` starts stays apart from it.
[[nodiscard]] RunList RunListUnion(const RunList& first, const RunList& second);
/// Removes the keys whose row has no runs. Warns and stops at one that has no row.
void RunListFilter(RunList& keys, const RunTable& table);

/// Adds an empty row, before any others with that key.
RunRow& RunTableAddRow(RunTable& table, int32_t key);

// These three work row by row. A table without rows first gets an empty one with the key 1.
void RunTableUnion(RunTable& table, const RunTable& other);
void RunTableSubtract(RunTable& table, const RunTable& other);
/// Keeps only the runs in which a run of the other table starts.
void RunTableKeepHit(RunTable& table, const RunTable& other);

/// Widens narrow runs about their middle, and then joins runs across narrow gaps.
void RunTableWidenAndClose(RunTable& table, int32_t minimumWidth, int32_t minimumGap);
void RunTableRemoveNarrow(RunTable& table, int32_t minimumWidth);

/// Cuts runs where they cross the lines of a grid. Each crossing gets a gap flanked on either side by a solid
/// piece of `stubLength`; the middle of a period stays open when those pieces do not meet.
struct MPerforation {
    int32_t stubLength = 0;
    /// Half the gap.
    int32_t offset = 0;
    /// A grid line at or before all runs.
    int32_t origin = 0;
    /// Nothing is cut unless this is positive.
    int32_t spacing = 0;
};

/// Leaves each run whole up to its first grid line and from its last.
void RunTablePerforate(RunTable& table, const MPerforation& perforation);
/// Carries the pattern on to the ends of each run.
void RunTablePerforateBorders(RunTable& table, const MPerforation& perforation);
