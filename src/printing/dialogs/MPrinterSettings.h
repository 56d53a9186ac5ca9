#pragma once

#include "printing/device/MPageMargins.h"
#include "render/context/MFont.h"

/// What the pages of a report share, and the configuration file remembers.
struct MPrinterSettings {
    MPageMargins margins{1.5f, 1.5f, 1.5f, 1.5f, MarginUnits::Centimetres};
    /// Its height is the size in points, negated. Only size, face and weight are stored.
    MLogFont font;

    [[nodiscard]] static MPrinterSettings Load();
    bool Save() const;
};
