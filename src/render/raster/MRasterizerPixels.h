#pragma once

#include "render/raster/MRasterizer.h"

// What the rasteriser's source files share: fixed-point columns, and the writing of single pixels.

inline constexpr int kFractionBits = 8;
inline constexpr float kFixedOne = 1 << kFractionBits;

/// To 1/256 of a pixel, toward zero. It saturates low enough for a step to be added once for each row.
[[nodiscard]] inline int64_t ToFixed(float value)
{
    constexpr float kLimit = 0x1p40f;
    const float scaled = value * kFixedOne;
    return static_cast<int64_t>(scaled > -kLimit ? std::min(scaled, kLimit) : -kLimit);
}

template <RasterMode Mode>
void MRasterizer::StoreColour(size_t index, uint32_t colour)
{
    if constexpr (Mode == RasterMode::Indexed)
        m_pixels[index] = static_cast<uint8_t>(colour);
    else
        GetWords()[index] = colour;
}

template <RasterMode Mode>
void MRasterizer::Plot(size_t index, float depth, uint32_t colour)
{
    if constexpr (Mode == RasterMode::Transparent) {
        InsertFragment(index, depth, colour);
    } else if (depth > m_depths[index]) {
        m_depths[index] = depth;
        StoreColour<Mode>(index, colour);
    }
}

inline void MRasterizer::InsertFragment(size_t index, float depth, uint32_t colour)
{
    Fragments& fragments = m_fragments[index];
    if (!m_hasFragments[index]) {
        m_hasFragments[index] = true;
        fragments = m_template;
    }
    int place = kLayers;
    for (; place > 0 && fragments[place - 1].depth < depth; --place) {
        if (place < kLayers)
            fragments[place] = fragments[place - 1];
    }
    if (place < kLayers)
        fragments[place] = {depth, colour};
}

/// Runs the instance of a template lambda that belongs to the mode, so that no loop has to ask for it.
template <class Action>
auto MRasterizer::WithMode(Action action)
{
    if (m_mode == RasterMode::Indexed)
        return action.template operator()<RasterMode::Indexed>();
    if (m_mode == RasterMode::TrueColour)
        return action.template operator()<RasterMode::TrueColour>();
    return action.template operator()<RasterMode::Transparent>();
}
