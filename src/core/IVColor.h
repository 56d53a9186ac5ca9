#pragma once

#include <cstdint>

class MFileStream;

/// A colour in 32 bits: red in the low byte, then green and blue. A top byte of 1 makes it a palette
/// index, one of 2 a colour to be matched against the palette.
using ColorRef = uint32_t;

/// The four-byte colour of scene objects, display parameters and files.
struct IVColor {
    enum Kind : uint8_t { kRgb = 0, kPaletteIndex = 2, kPaletteRgb = 3 };
    static constexpr uint8_t kKindBits = 0x07;
    static constexpr uint8_t kTransparencyBits = 0xF8;

    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    /// The kind in the low three bits, the transparency level in the top five.
    uint8_t kind = kRgb;

    constexpr IVColor() = default;
    constexpr IVColor(uint8_t r, uint8_t g, uint8_t b, uint8_t fourthByte = kRgb)
        : red(r)
        , green(g)
        , blue(b)
        , kind(fourthByte)
    {
    }
    explicit IVColor(ColorRef color) { SetColorRef(color); }

    void Set(uint8_t r, uint8_t g, uint8_t b, uint8_t fourthByte = kRgb) { *this = {r, g, b, fourthByte}; }
    void SetColorRef(ColorRef color);
    /// From three bytes in the order of a bitmap's colour table.
    void SetBGR(const uint8_t* bgr) { Set(bgr[2], bgr[1], bgr[0]); }
    /// A channel that grows beyond 255 wraps round.
    void SetScaled(IVColor other, float factor);

    [[nodiscard]] Kind GetKind() const { return static_cast<Kind>(kind & kKindBits); }
    [[nodiscard]] uint8_t GetTransparency() const { return kind & kTransparencyBits; }
    void SetTransparency(uint8_t level) { kind = (kind & kKindBits) | (level & kTransparencyBits); }
    [[nodiscard]] ColorRef GetColorRef() const;
    /// 0x00RRGGBB, which is also a pixel of a 32-bit bitmap.
    [[nodiscard]] constexpr uint32_t GetBGRValue() const
    {
        return uint32_t{red} << 16 | uint32_t{green} << 8 | blue;
    }
    bool operator==(const IVColor&) const = default;

    [[nodiscard]] bool WriteTo(MFileStream& stream) const;
    [[nodiscard]] bool ReadFrom(MFileStream& stream);

    static const IVColor Red, Green, Yellow, Blue, Magenta, Cyan, White;
    static const IVColor DarkRed, DarkGreen, DarkYellow, DarkBlue, DarkMagenta, DarkCyan, DarkGrey, Black;
    static const IVColor MidRed, MidGreen, MidYellow, MidBlue, MidMagenta, MidCyan, LightGrey, Navy, Orange;
};

inline constexpr IVColor IVColor::Red{255, 0, 0};
inline constexpr IVColor IVColor::Green{0, 255, 0};
inline constexpr IVColor IVColor::Yellow{255, 255, 0};
inline constexpr IVColor IVColor::Blue{0, 0, 255};
inline constexpr IVColor IVColor::Magenta{255, 0, 255};
inline constexpr IVColor IVColor::Cyan{0, 255, 255};
inline constexpr IVColor IVColor::White{255, 255, 255};
inline constexpr IVColor IVColor::DarkRed{32, 0, 0};
inline constexpr IVColor IVColor::DarkGreen{0, 32, 0};
inline constexpr IVColor IVColor::DarkYellow{32, 32, 0};
inline constexpr IVColor IVColor::DarkBlue{0, 0, 32};
inline constexpr IVColor IVColor::DarkMagenta{32, 0, 32};
inline constexpr IVColor IVColor::DarkCyan{0, 32, 32};
inline constexpr IVColor IVColor::DarkGrey{32, 32, 32};
inline constexpr IVColor IVColor::MidRed{192, 0, 0};
inline constexpr IVColor IVColor::MidGreen{0, 192, 0};
inline constexpr IVColor IVColor::MidYellow{192, 192, 0};
inline constexpr IVColor IVColor::MidBlue{0, 0, 192};
inline constexpr IVColor IVColor::MidMagenta{192, 0, 192};
inline constexpr IVColor IVColor::MidCyan{0, 192, 192};
inline constexpr IVColor IVColor::LightGrey{192, 192, 192};
inline constexpr IVColor IVColor::Black{0, 0, 0};
inline constexpr IVColor IVColor::Navy{0, 0, 128};
inline constexpr IVColor IVColor::Orange{255, 128, 0};
