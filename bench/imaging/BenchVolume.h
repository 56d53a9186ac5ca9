#pragma once

#include "imaging/support/TestScan.h"

/// The benchmark scan in the program's terms; it can write itself as image files.
[[nodiscard]] const TestScan& GetBenchTestScan();
/// The same, loaded with the default window. Made on first use.
[[nodiscard]] const MImageVolumeRef& GetBenchVolume();
