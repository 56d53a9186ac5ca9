/*
 * Fills the two lookup tables of a grey window with rounded straight ramps between its clamped
 * ends.
 */
#include "imaging/pixels/MGreyTable.h"

void MGreyTable::SetWindow(int a, int b)
{
    constexpr int kTopLevel = 255;
    // Stored thresholds were chosen with this single-precision 1 / 255.
    constexpr double kLevelShare = 0.003921569F;

    const int low = std::clamp(std::min(a, b), 0, kMaxGreyValue);
    const int high = std::clamp(std::max(a, b), 0, kMaxGreyValue);
    const double width = high - low;

    m_display.fill(0);
    // In a window from 1000 to 2000, grey 1500 gives 127.5 and so level 128. Equal ends skip the
    // loop, and with it the division by 0.
    for (int grey = low + 1; grey < high; ++grey)
        m_display[grey] = static_cast<uint8_t>((grey - low) * kTopLevel / width + 0.5);
    std::fill(m_display.begin() + high, m_display.end(), kTopLevel);

    for (int level = 0; level < kTopLevel; ++level)
        m_inverse[level] = static_cast<uint16_t>(low + static_cast<int>(width * level * kLevelShare + 0.5));
    m_inverse.back() = static_cast<uint16_t>(high);
}
