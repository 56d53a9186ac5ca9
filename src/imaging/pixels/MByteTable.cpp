/*
 * Builds a lookup table and its inverse as two ramps with input and output swapped, using the
 * output range that SetOutputRange() left behind.
 */
#include "imaging/pixels/MByteTable.h"

#include <algorithm>

namespace {

/// `first` up to index `from`, `last` from index `to` on, and a straight line between them.
void FillRamp(std::array<uint8_t, 256>& table, int from, int to, int first, int last)
{
    table.fill(static_cast<uint8_t>(first));
    for (int index = from + 1; index < to; ++index) {
        const double rise = static_cast<double>((last - first) * (index - from)) / (to - from);
        table[index] = static_cast<uint8_t>(first + static_cast<int>(rise + 0.5));
    }
    // When from equals to, the loop does not run and a hard step remains: first below that index,
    // last from it on.
    std::fill(table.begin() + to, table.end(), static_cast<uint8_t>(last));
}

} // namespace

void MByteTable::SetOutputRange(uint8_t low, uint8_t high)
{
    m_outputLow = low;
    m_outputHigh = high;
}

void MByteTable::SetRamp(uint8_t low, uint8_t high)
{
    FillRamp(m_table, low, high, m_outputLow, m_outputHigh);
    FillRamp(m_inverse, m_outputLow, m_outputHigh, low, high);
    m_inputLow = low;
    m_inputHigh = high;
    m_identity = low == 0 && high == 255 && m_outputLow == 0 && m_outputHigh == 255;
}
