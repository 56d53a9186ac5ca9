/*
 * Adapts colours to a white page and converts points to logical units.
 */
#include "render/context/MDCExtension.h"

namespace {

/// On a monochrome printer, anything darker is black.
constexpr int kLowestWhite = 80;

} // namespace

IVColor MDCExtension::MapColour(IVColor colour) const
{
    // Palette colours are resolved first, because the tests below need real components.
    colour = ToRgb(colour);
    if (ClassifyDC(this) & kMonochromeDC) {
        // For 100, 60 and 50 the mean is 70, which prints black.
        const int mean = (colour.red + colour.green + colour.blue) / 3;
        return m_blackAndWhite || mean < kLowestWhite ? IVColor::Black : IVColor::White;
    }
    if (m_blackAndWhite && colour.GetBGRValue() == IVColor::White.GetBGRValue())
        return IVColor::Black;
    return colour;
}

int MDCExtension::PointsToLogical(int points) const
{
    // At 300 dots per inch, 10 points are 42 pixels, or 84 units at a scale of 0.5.
    const double pixels = RoundTo(static_cast<double>(points) * m_resolution.x / kPointsPerInch);
    const Vec2d scale = GetMapping().GetScale();
    const double alongX = RoundTo(pixels / std::abs(scale.x));
    const double alongY = RoundTo(pixels / std::abs(scale.y));
    return TruncateTo((alongX + alongY) / 2);
}
