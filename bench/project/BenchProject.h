#pragma once

#include "core/io/MPathName.h"

/// The project file of the benchmark scan, saved with its bone as mask 0. Written on first use, at which time
/// no document may exist.
[[nodiscard]] const MPathName& GetBenchProjectPath();
