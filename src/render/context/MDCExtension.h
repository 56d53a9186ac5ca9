#pragma once

#include "render/context/MDeviceContext.h"

/// A context for paper: pens and fonts that are made for it take their sizes in points, and colours are
/// changed so that they show on a white page.
class MDCExtension : public MDeviceContext {
public:
    static constexpr int kPointsPerInch = 72;

    using MDeviceContext::MDeviceContext;

    // Device pixels per inch. Points are converted with the horizontal resolution.
    void SetResolutionX(int dotsPerInch) { m_resolution.x = dotsPerInch; }
    void SetResolutionY(int dotsPerInch) { m_resolution.y = dotsPerInch; }
    [[nodiscard]] int GetResolutionX() const { return m_resolution.x; }
    [[nodiscard]] int GetResolutionY() const { return m_resolution.y; }

    /// Makes white print black; on a monochrome printer, every colour.
    void SetBlackAndWhite(bool on) { m_blackAndWhite = on; }
    [[nodiscard]] bool IsBlackAndWhite() const { return m_blackAndWhite; }

    [[nodiscard]] IVColor MapColour(IVColor colour) const override;
    [[nodiscard]] int PointsToLogical(int points) const override;

private:
    Vec2i m_resolution{kPointsPerInch, kPointsPerInch};
    bool m_blackAndWhite = false;
};
