#pragma once

#include "core/IVColor.h"
#include "core/object/MRefObject.h"

#include <array>
#include <span>

/// The 256 colours of an 8-bit picture; all black at first. Entries outside 0..255 are ignored.
class IVPalette {
public:
    static constexpr int kSize = 256;
    /// One 32-bit pixel, 0x00RRGGBB, for each entry.
    using ColorTable = std::array<uint32_t, kSize>;

    [[nodiscard]] IVColor GetEntry(uint8_t index) const { return m_entries[index]; }
    void SetEntry(int index, IVColor colour);
    /// From four bytes for each entry, as in a bitmap file: blue, green, red and one that is ignored.
    void SetEntries(int start, std::span<const uint8_t> quads);
    /// `count` entries that run evenly from one colour to the other, both included.
    void SetRamp(int start, int count, IVColor from, IVColor to);
    void Copy(const IVPalette& other) { *this = other; }
    [[nodiscard]] ColorTable GetColorTable() const;

    /// Turns a colour into the index of the nearest entry, and returns the squared distance to it.
    float MatchColor(IVColor& colour) const;
    /// Turns an index into the colour of its entry. Any other colour stays.
    void ResolveColor(IVColor& colour) const;

    bool operator==(const IVPalette&) const = default;

private:
    std::array<IVColor, kSize> m_entries{};
};

using IVPaletteBody = MRefBody<IVPalette>;
using IVPaletteRef = MValueRef<IVPalette>;
