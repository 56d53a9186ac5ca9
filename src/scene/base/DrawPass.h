#pragma once

#include <cstdint>

/// The passes in which an engine draws its scene. The values are bits, and combine with `|`.
enum class DrawPass : uint8_t {
    None = 0,
    /// Shaded, through the depth buffer. Every object is asked to draw here, whether it has the bit or not.
    Raster = 1,
    /// With pens, into the back buffer.
    Buffer2D = 2,
    /// With pens, onto the window after the back buffer is shown.
    Overlay = 4,
    /// The active object fills the back buffer with a picture.
    Image = 8,
};

[[nodiscard]] constexpr DrawPass operator|(DrawPass a, DrawPass b)
{
    return static_cast<DrawPass>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}

/// True when `passes` holds any of `wanted`.
[[nodiscard]] constexpr bool HasPass(DrawPass passes, DrawPass wanted)
{
    return (static_cast<uint8_t>(passes) & static_cast<uint8_t>(wanted)) != 0;
}
