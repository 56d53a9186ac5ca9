#pragma once

#include "core/geometry/Vec.h"

#include <array>

class MFileStream;

// Binary STL; see docs/formats/stl.md.

inline constexpr int64_t kStlCountOffset = 80;
inline constexpr int64_t kStlHeaderSize = 84;
inline constexpr int64_t kStlFacetSize = 50;

/// One facet as it is stored: corners in millimetres.
struct MStlFacet {
    Vec3f normal;
    std::array<Vec3f, 3> corners;
};

/// 80 blanks and the count.
[[nodiscard]] bool WriteStlHeader(MFileStream& stream, uint32_t facetCount);
[[nodiscard]] bool WriteStlFacet(MFileStream& stream, const MStlFacet& facet);
[[nodiscard]] bool ReadStlFacet(MFileStream& stream, MStlFacet& facet);
