// label-font ARCHIVE: writes the glyph archive of the labels (docs/formats/3dd.md).

#include "GlyphSolid.h"
#include "layers/labels/GlyphNames.h"

#include <bit>
#include <fstream>
#include <iostream>
#include <string_view>

namespace {

constexpr size_t kNameSize = 15;

template <class T>
void Append(std::string& bytes, const T& value)
{
    // The bytes go out as they lie in memory, so the byte order of the machine becomes that of the
    // archive.
    static_assert(std::endian::native == std::endian::little);
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

std::string MakeEntry(const StrokeGlyph& glyph)
{
    const std::vector<Facet> facets = MakeGlyphSolid(glyph.strokes);
    std::string part;
    Append(part, static_cast<uint32_t>(facets.size()));
    for (const Facet& facet : facets) {
        // The corners run counter-clockwise seen from outside, so this product points out of the
        // solid.
        Append(part, Normalized(Cross(facet[1] - facet[0], facet[2] - facet[0])));
        Append(part, facet);
        Append(part, uint16_t{0});
    }
    std::string entry = GlyphPartName(glyph.character);
    // Pads a short name with zero bytes and cuts a longer one, so the size starts 15 bytes into
    // the entry and the part 19 bytes into it.
    entry.resize(kNameSize);
    Append(entry, static_cast<uint32_t>(part.size()));
    return entry + part;
}

} // namespace

int main(int argc, char** argv)
{
    constexpr char kUsage[] = "usage: label-font ARCHIVE\nWrites the glyph archive of the labels.\n";
    const std::string_view first = argc > 1 ? argv[1] : "";
    if (argc == 2 && (first == "--help" || first == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    if (argc != 2 || first.empty() || first.front() == '-') {
        std::cerr << kUsage;
        return 2;
    }
    std::ofstream archive(argv[1], std::ios::binary);
    for (const StrokeGlyph& glyph : MakeStrokeFont())
        archive << MakeEntry(glyph);
    // Closing flushes what is still buffered, so the check below also catches a write that fails
    // only at the end.
    archive.close();
    if (!archive)
        std::cerr << "label-font: cannot write " << argv[1] << '\n';
    return archive ? 0 : 1;
}
