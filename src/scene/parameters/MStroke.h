#pragma once

#include "render/context/MPen.h"

/// How lines or point markers are drawn.
struct MStroke {
    IVColor colour;
    PenStyle penStyle = PenStyle::Solid;
    RasterOp rasterOp = RasterOp::Copy;
    /// The width of a line, or the size of a marker, in pixels.
    int32_t size = 1;

    bool operator==(const MStroke&) const = default;

    [[nodiscard]] bool WriteTo(MFileStream& stream) const;
    [[nodiscard]] bool ReadFrom(MFileStream& stream);
};
