#pragma once

#include "core/IVColor.h"

/// How lines or point markers are drawn.
struct MStroke {
    IVColor colour;
    int32_t penStyle = 0;
    int32_t rasterOp = 13;
    /// The width of a line, or the size of a marker, in pixels.
    int32_t size = 1;

    bool operator==(const MStroke&) const = default;

    [[nodiscard]] bool WriteTo(MFileStream& stream) const;
    [[nodiscard]] bool ReadFrom(MFileStream& stream);
};
