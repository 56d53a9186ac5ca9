/*
 * Stores the colours of an 8-bit picture and translates between colours and indices. The bulk
 * setters go through SetEntry, which drops indices out of range. MatchColor puts the index into
 * the red component, and ResolveColor reads it from there.
 */
#include "render/IVPalette.h"

#include "core/geometry/Vec.h"

void IVPalette::SetEntry(int index, IVColor colour)
{
    if (index >= 0 && index < kSize)
        m_entries[index] = colour;
}

void IVPalette::SetEntries(int start, std::span<const uint8_t> quads)
{
    constexpr size_t kQuadSize = 4;
    // Fewer than four bytes left at the end are ignored.
    for (int index = start; quads.size() >= kQuadSize; ++index, quads = quads.subspan(kQuadSize)) {
        IVColor colour;
        colour.SetBGR(quads.data());
        SetEntry(index, colour);
    }
}

void IVPalette::SetRamp(int start, int count, IVColor from, IVColor to)
{
    // At least 1, so that a single entry does not divide by zero and simply gets the first colour.
    // Integer division drops fractions: four entries from 10 to 0 become 10, 7, 4, 0.
    const int steps = std::max(count - 1, 1);
    for (int i = 0; i < count && start + i < kSize; ++i) {
        const auto mix = [&](int first, int last) {
            return static_cast<uint8_t>(first + i * (last - first) / steps);
        };
        SetEntry(start + i,
                 {mix(from.red, to.red), mix(from.green, to.green), mix(from.blue, to.blue), from.kind});
    }
}

IVPalette::ColorTable IVPalette::GetColorTable() const
{
    ColorTable table;
    std::transform(m_entries.begin(), m_entries.end(), table.begin(),
                   [](IVColor entry) { return entry.GetBGRValue(); });
    return table;
}

float IVPalette::MatchColor(IVColor& colour) const
{
    if (colour.GetKind() == IVColor::kPaletteIndex)
        return 0;

    // Captures the colour by value, because the parameter is overwritten with the index before the
    // distance is computed for the last time. On a tie the lowest index wins.
    const auto distance = [colour](IVColor entry) {
        const Vec3i difference{entry.red - colour.red, entry.green - colour.green, entry.blue - colour.blue};
        return Dot(difference, difference);
    };
    const auto nearest = std::min_element(m_entries.begin(), m_entries.end(),
                                          [&](IVColor a, IVColor b) { return distance(a) < distance(b); });
    colour.Set(static_cast<uint8_t>(nearest - m_entries.begin()), 0, 0, IVColor::kPaletteIndex);
    return static_cast<float>(distance(*nearest));
}

void IVPalette::ResolveColor(IVColor& colour) const
{
    if (colour.GetKind() == IVColor::kPaletteIndex)
        colour = m_entries[colour.red];
}
