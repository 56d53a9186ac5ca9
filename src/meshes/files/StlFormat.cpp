/*
 * Packs and unpacks the header and facets of binary STL, and turns the result of a reading into a
 * sentence for the user. Facets are copied between MStlFacet and their stored bytes without
 * conversion, which relies on the byte order and size asserted below.
 */
#include "meshes/files/StlFormat.h"

#include "core/io/MFileStream.h"
#include "core/text/Format.h"

#include <bit>

// A facet is moved as one block of bytes, which is several times faster than field by field.
static_assert(std::endian::native == std::endian::little);
// Twelve floats take 48 bytes, and the stored facet ends with 2 more that MStlFacet does not hold.
static_assert(sizeof(MStlFacet) == kStlFacetSize - sizeof(uint16_t));

bool WriteStlHeader(MFileStream& stream, uint32_t facetCount)
{
    return stream.WriteString(std::string(kStlCountOffset, ' ')) && stream.WriteValues(facetCount);
}

bool WriteStlFacet(MFileStream& stream, const MStlFacet& facet)
{
    // Zeroing the whole block makes the last two bytes, which the copy does not reach, zero in the
    // file.
    char bytes[kStlFacetSize] = {};
    std::memcpy(bytes, &facet, sizeof facet);
    return stream.Write(bytes, sizeof bytes) == sizeof bytes;
}

// On a short read the facet keeps its old value.
bool ReadStlFacet(MFileStream& stream, MStlFacet& facet)
{
    char bytes[kStlFacetSize];
    if (stream.Read(bytes, sizeof bytes) != sizeof bytes)
        return false;
    UnpackStlFacet(bytes, facet);
    return true;
}

// Copies the first 48 bytes and ignores the last two.
void UnpackStlFacet(std::span<const char> bytes, MStlFacet& facet)
{
    std::memcpy(&facet, bytes.data(), sizeof facet);
}

std::string DescribeStlFault(const MStlReading& reading, bool hasTriangles, const std::string& path)
{
    const char* const name = path.c_str();
    using Outcome = MStlReading::Outcome;
    switch (reading.outcome) {
    case Outcome::Unopened:
        return Sprintf("The STL file '%s' could not be read.", name);
    case Outcome::Empty:
        return Sprintf("The STL file '%s' is empty.", name);
    case Outcome::NoHeader:
        return Sprintf("The STL file '%s' is too short to hold an STL header.", name);
    case Outcome::Text:
        return Sprintf("'%s' is an ASCII STL file. Only binary STL files can be loaded.", name);
    case Outcome::OutOfRange:
        return Sprintf("The STL file '%s' holds a coordinate that is not a number or lies beyond 214 m.",
                       name);
    case Outcome::Cut:
        return Sprintf("The STL file '%s' is cut short: it holds %lld of the %lld facets that its header "
                       "counts.",
                       name, static_cast<long long>(reading.facets),
                       static_cast<long long>(reading.countedFacets));
    case Outcome::Read:
        // A file read in full can still give no model, so this outcome alone goes on to the checks
        // below. The zero test comes first, so the message about distinct corners always counts at
        // least one facet.
        break;
    }
    if (reading.facets == 0)
        return Sprintf("The STL file '%s' holds no facets.", name);
    if (!hasTriangles)
        return Sprintf("None of the %lld facets of the STL file '%s' has three distinct corners.",
                       static_cast<long long>(reading.facets), name);
    return {};
}
