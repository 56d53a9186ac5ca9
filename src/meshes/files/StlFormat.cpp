#include "meshes/files/StlFormat.h"

#include "core/io/MFileStream.h"

#include <bit>

// A facet is moved as one block of bytes, which is several times faster than field by field.
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(MStlFacet) == kStlFacetSize - sizeof(uint16_t));

bool WriteStlHeader(MFileStream& stream, uint32_t facetCount)
{
    return stream.WriteString(std::string(kStlCountOffset, ' ')) && stream.WriteValues(facetCount);
}

bool WriteStlFacet(MFileStream& stream, const MStlFacet& facet)
{
    char bytes[kStlFacetSize] = {};
    std::memcpy(bytes, &facet, sizeof facet);
    return stream.Write(bytes, sizeof bytes) == sizeof bytes;
}

bool ReadStlFacet(MFileStream& stream, MStlFacet& facet)
{
    char bytes[kStlFacetSize];
    if (stream.Read(bytes, sizeof bytes) != sizeof bytes)
        return false;
    std::memcpy(&facet, bytes, sizeof facet);
    return true;
}
