#pragma once

#include <cstdint>

/// The fewest bytes, 1 to 4, in which the stored mesh formats keep numbers up to this one.
[[nodiscard]] constexpr int StoredWidth(int64_t largest)
{
    return largest <= 0xFF ? 1 : largest <= 0xFFFF ? 2 : largest <= 0xFFFFFF ? 3 : 4;
}
