#pragma once

#include "layers/jobs/MLyfJobParams.h"

/// Writes the closed surface of the record's input volume to its STL output. Only two slices and one chunk of
/// facets are in memory at a time. A failure is reported and leaves the output as it was.
[[nodiscard]] bool BuildSurfaceFromVolume(const MLyfStlJobParams& params);
