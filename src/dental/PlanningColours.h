#pragma once

#include "scene/parameters/MStroke.h"

#include <array>

// How the planning objects look. The solids take their colour anew each time they are drawn.

inline constexpr IVColor ImplantColorActive{255, 255, 50, 248};
inline constexpr IVColor ImplantColorInactive{255, 50, 50, 248};
inline constexpr IVColor AbutmentColorActive{255, 50, 50, 248};
inline constexpr IVColor AbutmentColorInactive{204, 40, 40, 248};
inline constexpr IVColor RestorativeSpaceColorActive{50, 255, 50, 248};
inline constexpr IVColor RestorativeSpaceColorInactive{255, 50, 50, 248};

inline constexpr IVColor PanoramicCurveColorFirst{255, 50, 255};
inline constexpr IVColor PanoramicCurveColorSecond{255, 50, 255};

/// The outline of one kind of reslice, in each of its three states.
using ResliceStrokes = std::array<MStroke, 3>;

[[nodiscard]] constexpr ResliceStrokes MakeResliceStrokes(IVColor first, PenStyle style = PenStyle::Solid)
{
    return {{{first, style}, {{255, 50, 50}, style}, {IVColor::White, style}}};
}

/// By the number of the reslice's kind.
inline constexpr std::array<ResliceStrokes, 5> ResliceLineParameters{
    MakeResliceStrokes({50, 255, 50}),  MakeResliceStrokes({50, 255, 255}),
    MakeResliceStrokes({50, 255, 255}), MakeResliceStrokes({50, 255, 255}, PenStyle::Dot),
    MakeResliceStrokes({50, 255, 255}),
};
