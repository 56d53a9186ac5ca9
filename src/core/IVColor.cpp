/*
 * Converts the four-byte colour to and from a packed ColorRef, scales it and streams it as four
 * single bytes.
 */
#include "core/IVColor.h"

#include "core/geometry/Vec.h"
#include "core/io/MFileStream.h"

namespace {

constexpr ColorRef kIndexFlag = 1;
constexpr ColorRef kMatchFlag = 2;

} // namespace

void IVColor::SetColorRef(ColorRef color)
{
    // The numbers differ on the two sides: flag 1 becomes kind 2 and flag 2 kind 3, while other
    // top bytes give plain RGB. The whole fourth byte is replaced, so the transparency goes back
    // to 0.
    const ColorRef flag = color >> 24;
    Set(color & 0xFF, color >> 8 & 0xFF, color >> 16 & 0xFF,
        flag == kIndexFlag   ? kPaletteIndex
        : flag == kMatchFlag ? kPaletteRgb
                             : kRgb);
}

ColorRef IVColor::GetColorRef() const
{
    // The transparency bits have no place in a ColorRef and are dropped.
    const ColorRef flag = GetKind() == kPaletteIndex ? kIndexFlag : GetKind() == kPaletteRgb ? kMatchFlag : 0;
    return flag << 24 | ColorRef{blue} << 16 | ColorRef{green} << 8 | red;
}

void IVColor::SetScaled(IVColor other, float factor)
{
    const auto scaled = [&](uint8_t component) {
        return static_cast<uint8_t>(TruncateTo(factor * static_cast<float>(component)));
    };
    Set(scaled(other.red), scaled(other.green), scaled(other.blue), other.kind);
}

bool IVColor::WriteTo(MFileStream& stream) const
{
    return stream.WriteValues(red, green, blue, kind);
}

bool IVColor::ReadFrom(MFileStream& stream)
{
    return stream.ReadValues(red, green, blue, kind);
}
