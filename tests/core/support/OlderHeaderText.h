#pragma once

#include "core/io/MPathName.h"

/// Rewrites a file of a typed header as writers before the full-digit floats left it: every decimal number
/// of the header with three decimals, as "%8.3f" gives it, and all else byte for byte. The test fails where
/// the shorter text would have made such a writer lay out the rest of the file elsewhere.
void WriteWithThreeDecimals(const MPathName& path);
