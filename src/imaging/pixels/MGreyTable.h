#pragma once

#include "core/object/MRefObject.h"
#include "imaging/pixels/GreyValues.h"

#include <array>

/// A grey window: maps grey values to the 8-bit display levels that the image volume stores, and back.
class MGreyTable {
public:
    MGreyTable() { SetWindow(0, kMaxGreyValue); }

    /// The ends come in either order and are limited to 0 to kMaxGreyValue. Equal ends give a hard step.
    void SetWindow(int a, int b);
    void Assign(const MGreyTable& other) { *this = other; }

    [[nodiscard]] int GetLow() const { return m_inverse.front(); }
    [[nodiscard]] int GetHigh() const { return m_inverse.back(); }
    /// Defined for every number.
    [[nodiscard]] uint8_t ToDisplay(int grey) const { return m_display[std::clamp(grey, 0, kMaxGreyValue)]; }
    [[nodiscard]] uint16_t ToGrey(uint8_t level) const { return m_inverse[level]; }

private:
    std::array<uint8_t, kGreyTableSize> m_display;
    std::array<uint16_t, 256> m_inverse;
};

using MGreyTableBody = MRefBody<MGreyTable>;
using MGreyTableRef = MValueRef<MGreyTable>;
