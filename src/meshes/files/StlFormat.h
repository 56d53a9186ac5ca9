#pragma once

#include "core/geometry/Vec.h"

#include <array>
#include <span>
#include <string>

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

/// What reading a binary STL file came to. Only a file that is read as far as it should go counts as read;
/// a cut one leaves the facets that it holds in the mesh, the others leave the mesh as it was.
struct MStlReading {
    enum class Outcome {
        Read,
        /// Fewer complete facets than the header counts.
        Cut,
        Unopened,
        Empty,
        /// Shorter than the header.
        NoHeader,
        Text,
        /// A coordinate that is not finite or lies beyond the mesh's range.
        OutOfRange,
    };

    Outcome outcome = Outcome::Read;
    /// The facets that the file holds and reads, whether they give triangles or not.
    int64_t facets = 0;
    int64_t countedFacets = 0;

    explicit operator bool() const { return outcome == Outcome::Read; }
    [[nodiscard]] bool IsCut() const { return outcome == Outcome::Cut; }
};

/// Why the file of that path gives no whole model, as a sentence for the user, or nothing when it does:
/// the reading and whether any triangle came of it.
[[nodiscard]] std::string DescribeStlFault(const MStlReading& reading, bool hasTriangles,
                                           const std::string& path);

/// 80 blanks and the count.
[[nodiscard]] bool WriteStlHeader(MFileStream& stream, uint32_t facetCount);
[[nodiscard]] bool WriteStlFacet(MFileStream& stream, const MStlFacet& facet);
[[nodiscard]] bool ReadStlFacet(MFileStream& stream, MStlFacet& facet);
/// One facet from its stored bytes, of which there must be kStlFacetSize.
void UnpackStlFacet(std::span<const char> bytes, MStlFacet& facet);
