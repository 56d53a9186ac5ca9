#pragma once

#include "core/IVColor.h"

class MDeviceContext;

/// The values are stored in files. Only lines that are one pixel wide show a pattern.
enum class PenStyle : int32_t { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4, Null = 5 };

/// How pens and brushes combine with what is already there. The values are stored in files; each of 1 to 16
/// is one more than the truth table of its operation. With Not and Xor, drawing twice erases.
enum class RasterOp : int32_t { Black = 1, Not = 6, Xor = 7, NotXor = 10, Nop = 11, Copy = 13, White = 16 };

/// How lines and outlines are drawn.
struct MPen {
    PenStyle style = PenStyle::Solid;
    /// In logical units; 0 is one pixel under every mapping.
    int width = 0;
    IVColor colour;

    MPen() = default;
    /// For an MDCExtension the width is in points, and the colour goes through its colour rule.
    MPen(PenStyle penStyle, int penWidth, IVColor penColour, const MDeviceContext* context = nullptr);
    [[nodiscard]] static MPen Null() { return {PenStyle::Null, 0, {}}; }

    void CreateForDC(PenStyle penStyle, int penWidth, IVColor penColour, const MDeviceContext* context)
    {
        *this = {penStyle, penWidth, penColour, context};
    }
    void CreateIndirectForDC(const MPen& record, const MDeviceContext* context)
    {
        CreateForDC(record.style, record.width, record.colour, context);
    }
    bool operator==(const MPen&) const = default;
};
