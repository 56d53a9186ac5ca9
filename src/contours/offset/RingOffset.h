#pragma once

#include "contours/rings/MPointRing.h"

/// Moves every edge of a ring to its right by the distance, and returns the closed curve that this makes.
/// Sharp outer corners are bevelled. The curve may cross itself; its loops that run the wrong way are not
/// part of the offset. The ring loses its needless points, and the curve is empty when fewer than three are
/// left.
[[nodiscard]] std::vector<Vec2i> OffsetRing(MPointRing& ring, int32_t distance);
