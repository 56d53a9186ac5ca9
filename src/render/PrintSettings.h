#pragma once

#include "core/geometry/Vec.h"

#include <array>
#include <string_view>

class MDeviceContext;

// How finely views are rendered for paper. These settings hold for the whole program and are not saved.

struct MPrintResolution {
    std::string_view name;
    uint32_t factor = 0;
};

/// The choices of the print dialogs, finest first.
inline constexpr std::array<MPrintResolution, 4> kPrintResolutions{
    {{"Maximum", 2}, {"High", 4}, {"Medium", 8}, {"Low", 12}}};
inline constexpr uint32_t kDefaultPrintResolutionFactor = 4;

/// The default factor for a name that is none of the choices.
[[nodiscard]] uint32_t PrintResolutionFactorOf(std::string_view name);

/// The number of printer dots, in each direction, that one rendered pixel covers.
void SetPrintResolutionFactor(uint32_t factor);
[[nodiscard]] uint32_t GetPrintResolutionFactor();

/// "Safe" (the default) or "Direct". Every printer here can stretch pictures, so both give the same page.
void SetPrintSafeMode(bool safe);
[[nodiscard]] bool GetPrintSafeMode();

/// Works out the pixel scale for a printer, or for the printer behind a preview. A factor of 0 becomes that
/// of the coarsest choice.
void ComputePrintPixelScale(const MDeviceContext& printer);
/// Rendered pixels per inch of paper.
[[nodiscard]] Vec2i GetPrintPixelScale();
