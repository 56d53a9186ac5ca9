#pragma once

#include "core/io/MPathName.h"

/// The closed surface of the benchmark scan's bone as a binary STL file, made on first use.
[[nodiscard]] const MPathName& BoneSurfaceStl();
