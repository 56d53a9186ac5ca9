#pragma once

#include <algorithm>
#include <cstdint>

/// Grey values have 12 bits.
inline constexpr int kMaxGreyValue = 4095;
/// Tables by grey value have one spare entry behind the last.
inline constexpr int kGreyTableSize = kMaxGreyValue + 2;

/// The nearest grey value.
[[nodiscard]] constexpr uint16_t ToGreyValue(int64_t number)
{
    return static_cast<uint16_t>(std::clamp<int64_t>(number, 0, kMaxGreyValue));
}

/// The lowest and highest of some grey values. It is empty until one is added.
struct MGreyRange {
    uint16_t low = kMaxGreyValue + 1;
    uint16_t high = 0;

    [[nodiscard]] constexpr bool IsEmpty() const { return low > high; }
    constexpr void Add(uint16_t value)
    {
        low = std::min(low, value);
        high = std::max(high, value);
    }
    bool operator==(const MGreyRange&) const = default;
};

inline constexpr MGreyRange kFullGreyRange{0, kMaxGreyValue};
