#pragma once

#include "core/IVColor.h"

class MDeviceContext;

/// How the inside of a shape is filled; white by default.
struct MBrush {
    IVColor colour = IVColor::White;
    bool hollow = false;

    MBrush() = default;
    /// For an MDCExtension the colour goes through its colour rule.
    explicit MBrush(IVColor brushColour, const MDeviceContext* context = nullptr);
    /// Leaves the inside as it is.
    [[nodiscard]] static MBrush Hollow();

    bool operator==(const MBrush&) const = default;
};
