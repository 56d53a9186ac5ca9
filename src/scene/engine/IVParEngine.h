#pragma once

#include "scene/base/DrawPass.h"
#include "scene/parameters/IVPar.h"

inline constexpr DrawPass kAllPasses =
    DrawPass::Raster | DrawPass::Buffer2D | DrawPass::Overlay | DrawPass::Image;

/// What an engine's back buffer holds.
enum class RenderMode : int32_t {
    /// Palette indices; colours are matched to the engine's palette.
    Palette = 1,
    TrueColour = 2,
    /// There is no back buffer.
    NoBuffer = 4,
    /// True colour, in which surfaces show what lies behind them.
    Transparent = 8
};

/// The settings of an engine.
class IVParEngine : public virtual IVPar {
    M_DECLARE_CLASS(IVParEngine)

    /// What is far away is darkened after the raster pass.
    static constexpr uint32_t kDepthShading = 0x01;
    /// The 2D pass draws on a copy of the buffer, and is therefore repeated whenever the overlay is.
    static constexpr uint32_t kPrinterCompatible = 0x04;
    /// The viewport shrinks to the shape of the picture.
    static constexpr uint32_t kKeepAspect = 0x08;
    /// The target is left alone outside the viewport.
    static constexpr uint32_t kNoBackgroundFill = 0x20;
    /// Row 0 of the buffer is shown at the top instead of the bottom.
    static constexpr uint32_t kRowZeroAtTop = 0x40;
    /// Nothing reaches the target.
    static constexpr uint32_t kBufferOnly = 0x80;

    [[nodiscard]] bool Has(uint32_t flag) const { return (flags & flag) != 0; }

    uint32_t flags = kKeepAspect;
    RenderMode renderMode = RenderMode::Palette;
    DrawPass passes = kAllPasses;
};
