/*
 * Converts the stored stretch of a row to display levels, and draws a window of columns from it
 * with background on both sides.
 */
#include "imaging/volume/MImageRow.h"

#include "imaging/pixels/MByteTable.h"
#include "imaging/pixels/MGreyTable.h"

void MImageRow::Set(MRowSpan<uint16_t> grey, const MGreyTable& table)
{
    const auto count = static_cast<uint16_t>(grey.values.size());
    // Memory of the right length is used again, as when a row is converted for another window. No
    // values free it.
    if (count != m_count)
        m_levels = count > 0 ? std::make_unique_for_overwrite<uint8_t[]>(count) : nullptr;
    m_first = static_cast<uint16_t>(grey.first);
    m_count = count;
    std::ranges::transform(grey.values.first(count), m_levels.get(),
                           [&table](uint16_t value) { return table.ToDisplay(value); });
}

void MImageRow::Render(int firstColumn, std::span<uint8_t> output, const MByteTable& table) const
{
    const int size = static_cast<int>(output.size());
    const int begin = std::clamp(m_first - firstColumn, 0, size);
    // A stretch of columns 10 to 14, drawn from column 12 into 8 bytes, gives begin 0 and end 3:
    // levels 2 to 4, then background. A stretch wholly outside gives begin == end.
    const int end = std::clamp(m_first + m_count - firstColumn, begin, size);
    std::fill(output.data(), output.data() + begin, table.GetBackground());
    std::fill(output.data() + end, output.data() + size, table.GetBackground());
    if (begin == end)
        return;

    const std::span<const uint8_t> levels(m_levels.get() + (firstColumn + begin - m_first), end - begin);
    if (table.IsIdentity())
        std::copy(levels.begin(), levels.end(), output.data() + begin);
    else
        std::ranges::transform(levels, output.data() + begin,
                               [&table](uint8_t level) { return table[level]; });
}
