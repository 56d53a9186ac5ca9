#pragma once

#include "contours/runs/RunTable.h"

#include <optional>

// Orders the runs of a table into a path with short jumps. The searches turn a run round in place when its
// end is the nearer one, so a table is no longer sorted once a path has been through it. The current run
// stays in the table until the next one is known.

struct MRunPlace {
    size_t row = 0;
    /// Of the run's start among the row's values.
    size_t index = 0;

    bool operator==(const MRunPlace&) const = default;
};

/// False, with a warning, when a run lacks its end.
[[nodiscard]] bool RunTableCheckPairs(const RunTable& table);
/// The first run of the lowest or highest row that has any.
[[nodiscard]] std::optional<MRunPlace> RunTableFirstRun(const RunTable& table, bool fromTop);
/// Removes a run; `next` goes on naming the run that it named.
void RunTableRemoveRun(RunTable& table, MRunPlace run, std::optional<MRunPlace>& next);

/// The run nearest to the end of the current one, in its row or in the next one above that has runs. When
/// there is none, the path starts again from the bottom.
[[nodiscard]] std::optional<MRunPlace> RunTableNextUp(RunTable& table, MRunPlace current);
[[nodiscard]] std::optional<MRunPlace> RunTableNextDown(RunTable& table, MRunPlace current);
/// The same among the other rows only.
[[nodiscard]] std::optional<MRunPlace> RunTableNearestAbove(RunTable& table, MRunPlace current);
[[nodiscard]] std::optional<MRunPlace> RunTableNearestBelow(RunTable& table, MRunPlace current);
