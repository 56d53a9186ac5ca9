/*
 * Reads a binary STL file into memory and goes through its facets once, adding up bounds, volume
 * and centroid and noting each edge in both directions. Sorting the two edge lists afterwards
 * decides whether the surface is closed.
 */
#include "meshes/support/StlSurvey.h"

#include "support/Sandbox.h"

StlSurvey::StlSurvey(const MPathName& path)
{
    const Bytes bytes = ReadBytes(path);
    // A file shorter than the header keeps the default values, so it is not closed.
    if (std::ssize(bytes) < kStlHeaderSize)
        return;
    using Edge = std::array<float, 6>;
    std::vector<Edge> forward;
    std::vector<Edge> backward;
    for (int64_t at = kStlHeaderSize; at + kStlFacetSize <= std::ssize(bytes); at += kStlFacetSize) {
        const MStlFacet& facet = facets.emplace_back(MByteOrder().Load<MStlFacet>(&bytes[at]));
        for (int corner = 0; corner < 3; ++corner) {
            const Vec3f from = facet.corners[corner];
            const Vec3f to = facet.corners[(corner + 1) % 3];
            forward.push_back({from.x, from.y, from.z, to.x, to.y, to.z});
            backward.push_back({to.x, to.y, to.z, from.x, from.y, from.z});
            bounds.Add(from);
        }
        const auto [a, b, c] = facet.corners;
        const double tetrahedron = Dot(a.As<double>(), Cross(b.As<double>(), c.As<double>())) / 6;
        volume += tetrahedron;
        // A tetrahedron with its tip at the origin has its centroid at (a + b + c) / 4, weighted
        // here by signed volume.
        centroid += (a + b + c).As<double>() * (tetrahedron / 4);
    }
    centroid = centroid / volume;
    std::sort(forward.begin(), forward.end());
    std::sort(backward.begin(), backward.end());
    // Equal lists alone would also accept an edge run twice each way, so duplicates are ruled out
    // separately.
    closed = forward == backward && std::adjacent_find(forward.begin(), forward.end()) == forward.end()
             && MByteOrder().Load<uint32_t>(&bytes[kStlCountOffset]) == facets.size();
}
