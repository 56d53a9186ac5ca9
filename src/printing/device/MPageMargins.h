#pragma once

#include <array>
#include <string_view>

enum class MarginUnits { Pixels = 0, Inches = 1, Millimetres = 2, Centimetres = 3 };

inline constexpr float kMillimetresPerInch = 25.4f;
inline constexpr float kInchesPerMillimetre = 0.03937008f;

/// In the order in which the dialogs offer them.
inline constexpr std::array kNamedMarginUnits{MarginUnits::Centimetres, MarginUnits::Millimetres,
                                              MarginUnits::Inches};

/// As the dialogs and the configuration file spell it.
[[nodiscard]] constexpr std::string_view GetUnitsText(MarginUnits units)
{
    return units == MarginUnits::Inches ? "inch" : units == MarginUnits::Millimetres ? "mm" : "cm";
}

/// Centimetres for a text that is none of the names.
[[nodiscard]] constexpr MarginUnits ParseMarginUnits(std::string_view text)
{
    for (const MarginUnits units : kNamedMarginUnits) {
        if (GetUnitsText(units) == text)
            return units;
    }
    return MarginUnits::Centimetres;
}

/// Not for pixels, which depend on a device.
[[nodiscard]] constexpr float UnitsPerMillimetre(MarginUnits units)
{
    return units == MarginUnits::Inches ? kInchesPerMillimetre : units == MarginUnits::Centimetres ? 0.1f : 1;
}

/// Measured from the edges of what the printer can reach.
struct MPageMargins {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
    MarginUnits units = MarginUnits::Centimetres;

    bool operator==(const MPageMargins&) const = default;
};
