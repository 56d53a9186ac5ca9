#pragma once

#include <cstdint>

class MImageBuffer16;

/// For a dividend of at least 1.
[[nodiscard]] constexpr int ImaCeilDiv(int dividend, int divisor)
{
    return (dividend - 1) / divisor + 1;
}

/// Sets the outermost pixels.
void ImaSetBorder(MImageBuffer16& image, uint16_t value);
/// Sets a rim of factor + 1 pixels, which holds the outermost nodes of a grid with that step.
void ImaPadForFactor(MImageBuffer16& image, int factor, uint16_t value);
/// Raises each pixel to that of the other image, as far as both reach.
void ImaMaxImages(MImageBuffer16& image, const MImageBuffer16& other);
