#pragma once

#include "imaging/pixels/MImageBuffer.h"

#include <memory>

class MByteTable;
class MGreyTable;

/// One row of a slice as display levels. Only the stretch that the image file stores takes memory.
class MImageRow {
public:
    /// Converts the grey values; without any, the row is empty.
    void Set(MRowSpan<uint16_t> grey, const MGreyTable& table);

    /// 0, the background, outside the stored stretch.
    [[nodiscard]] uint8_t At(int column) const
    {
        const auto index = static_cast<unsigned>(column) - m_first;
        return index < m_count ? m_levels[index] : 0;
    }
    /// Starts to fetch a column's level into the cache, when the row stores it.
    void Prefetch(int column) const
    {
        const auto index = static_cast<unsigned>(column) - m_first;
        if (index < m_count)
            __builtin_prefetch(&m_levels[index]);
    }
    /// Fills `output` with the columns from `firstColumn` on.
    void Render(int firstColumn, std::span<uint8_t> output, const MByteTable& table) const;

private:
    std::unique_ptr<uint8_t[]> m_levels;
    uint16_t m_first = 0;
    uint16_t m_count = 0;
};
