/*
 * Keeps the print resolution factor, the safe-mode flag and the pixel scale for the whole program;
 * the scale changes only when ComputePrintPixelScale() runs, so a factor set later has no effect
 * on it until the next call.
 */
#include "render/PrintSettings.h"

#include "render/context/MDeviceContext.h"

namespace {

uint32_t g_resolutionFactor = kDefaultPrintResolutionFactor;
bool g_safeMode = true;
Vec2i g_pixelScale{75, 75};

} // namespace

uint32_t PrintResolutionFactorOf(std::string_view name)
{
    for (const MPrintResolution& choice : kPrintResolutions) {
        if (choice.name == name)
            return choice.factor;
    }
    return kDefaultPrintResolutionFactor;
}

void SetPrintResolutionFactor(uint32_t factor)
{
    g_resolutionFactor = factor;
}

uint32_t GetPrintResolutionFactor()
{
    return g_resolutionFactor;
}

void SetPrintSafeMode(bool safe)
{
    g_safeMode = safe;
}

bool GetPrintSafeMode()
{
    return g_safeMode;
}

void ComputePrintPixelScale(const MDeviceContext& printer)
{
    // The replacement is stored, so GetPrintResolutionFactor() returns it afterwards.
    if (g_resolutionFactor == 0)
        g_resolutionFactor = kPrintResolutions.back().factor;
    // At 600 dots per inch, a factor of 4 gives 150.
    g_pixelScale = printer.GetDeviceCaps().dotsPerInch / TruncateTo(g_resolutionFactor);
}

Vec2i GetPrintPixelScale()
{
    return g_pixelScale;
}
