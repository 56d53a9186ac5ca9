/*
 * Builds the table of triangles for the 256 ways in which the corners of a cube can be inside or
 * outside. FindPolygons links the cut edges of a case into closed loops, Triangulate fills each
 * loop recursively, and Alignment scores a triangle against the direction in which the corner
 * values rise. MakeCubeCases does this for every index and then lays the settled cases over the
 * derived ones. GetCubeCases builds the table on its first call and hands out the same one
 * afterwards.
 */
#include "meshes/isosurface/CubeCases.h"

#include "core/geometry/Vec.h"

#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr int kCornerCount = 8;

/// Each counter-clockwise, seen from outside the cube.
constexpr std::array<int, 4> kFaces[] = {{0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2},
                                         {1, 3, 7, 5}, {0, 2, 3, 1}, {4, 5, 7, 6}};

/// Cases whose diagonals and order are settled; the others are derived.
constexpr std::pair<int, CubeCase> kSettledCases[] = {
    {1, {1, {{{1, 10, 2}}}}},
    {2, {1, {{{1, 4, 9}}}}},
    {3, {2, {{{4, 9, 10}, {4, 10, 2}}}}},
    {4, {1, {{{2, 12, 3}}}}},
    {6, {2, {{{1, 4, 9}, {2, 12, 3}}}}},
    {7, {3, {{{10, 12, 9}, {9, 12, 3}, {9, 3, 4}}}}},
    {15, {2, {{{10, 12, 9}, {9, 12, 11}}}}},
    {16, {1, {{{10, 5, 6}}}}},
    {61, {5, {{{6, 1, 9}, {6, 9, 8}, {1, 6, 4}, {4, 6, 12}, {4, 12, 11}}}}},
    {105, {4, {{{1, 10, 2}, {3, 11, 4}, {5, 9, 8}, {6, 7, 12}}}}},
    {126, {2, {{{1, 2, 10}, {7, 11, 8}}}}},
    {128, {1, {{{11, 7, 8}}}}},
    {129, {2, {{{11, 7, 8}, {1, 10, 2}}}}},
    {254, {1, {{{10, 1, 2}}}}},
};

/// Edge numbers.
using Polygon = std::vector<uint8_t>;

// An empty one scores 1, the greatest cosine, so it never lowers the minimum taken over the parts.
struct Triangulation {
    std::vector<CubeTriangle> triangles;
    /// The Alignment() of its worst triangle.
    double alignment = 1;
};

bool IsInside(int index, int corner)
{
    return (index >> corner & 1) != 0;
}

uint8_t EdgeBetween(int first, int second)
{
    // The table names the lower corner first, hence min and max. The corners must be neighbours:
    // for a diagonal the search ends past the table and gives 13.
    const auto edge = std::find_if(kCubeEdges.begin(), kCubeEdges.end(), [&](CubeEdge candidate) {
        return candidate.from == std::min(first, second) && candidate.to == std::max(first, second);
    });
    return static_cast<uint8_t>(edge - kCubeEdges.begin());
}

Vec3d Midpoint(int edge)
{
    constexpr Box3d kCube{{0, 0, 0}, {1, 1, 1}};
    return (kCube.GetCorner(kCubeEdges[edge].from) + kCube.GetCorner(kCubeEdges[edge].to)) / 2;
}

bool ShareFace(int firstEdge, int secondEdge)
{
    // A coordinate of the centre is 0 or 1 only if both midpoints have it there. Edges 1 and 10
    // give (0.25, 0, 0.25) and share the face y = 0, while edges 1 and 7 give (0.5, 0.5, 0.5) and
    // share none. These fractions are exact, so == is enough.
    const Vec3d centre = (Midpoint(firstEdge) + Midpoint(secondEdge)) / 2;
    return std::min({centre.x, centre.y, centre.z}) == 0 || std::max({centre.x, centre.y, centre.z}) == 1;
}

/// On each face, one segment cuts off each stretch of inside corners. The segments link up into polygons.
std::vector<Polygon> FindPolygons(int index)
{
    std::array<uint8_t, kCubeEdges.size()> next{};
    for (const auto& face : kFaces) {
        // The mask wraps around the face in both directions: -1 becomes 3, and 4 becomes 0.
        const auto corner = [&](int position) { return face[position & 3]; };
        for (int last = 0; last < 4; ++last) {
            if (!IsInside(index, corner(last)) || IsInside(index, corner(last + 1)))
                continue;
            int first = last;
            // Ends at the latest at the corner after `last`, which is known to be outside.
            while (IsInside(index, corner(first - 1)))
                --first;
            // The two faces at an edge pass it in opposite directions, so a cut edge is left once
            // and entered once, and the links close into loops. With only corner 0 inside they run
            // from 1 to 10, to 2 and back to 1.
            next[EdgeBetween(corner(last), corner(last + 1))] = EdgeBetween(corner(first - 1), corner(first));
        }
    }
    std::vector<Polygon> polygons;
    for (uint8_t start = 1; start < next.size(); ++start) {
        Polygon polygon;
        // Each link is cleared as it is followed. That ends the loop on its return to the start,
        // and keeps later starts from finding the same polygon again.
        for (uint8_t edge = start; next[edge] != 0; edge = std::exchange(next[edge], 0))
            polygon.push_back(edge);
        if (!polygon.empty())
            polygons.push_back(polygon);
    }
    return polygons;
}

/// The cosine between a triangle's normal and the direction in which the trilinear blend of the corners
/// rises at its centre.
double Alignment(int index, CubeTriangle triangle)
{
    const Vec3d a = Midpoint(triangle[0]);
    const Vec3d b = Midpoint(triangle[1]);
    const Vec3d c = Midpoint(triangle[2]);
    const Vec3d centre = (a + b + c) / 3;
    Vec3d rise;
    for (int corner = 0; corner < kCornerCount; ++corner) {
        if (!IsInside(index, corner))
            continue;
        const auto isHigh = [&](int axis) { return (corner >> axis % 3 & 1) != 0; };
        const auto weight = [&](int axis) { return isHigh(axis) ? centre[axis % 3] : 1 - centre[axis % 3]; };
        for (int axis = 0; axis < 3; ++axis)
            rise[axis] += (isHigh(axis) ? 1 : -1) * weight(axis + 1) * weight(axis + 2);
    }
    // For case 1 and the triangle {1, 10, 2} both vectors point along (-1, -1, -1), towards the
    // inside corner, and the result is 1.
    return Dot(Normalized(Cross(b - a, c - a)), Normalized(rise));
}

/// The best aligned way to fill the polygon that has no diagonal in a face of the cube.
std::optional<Triangulation> Triangulate(int index, std::span<const uint8_t> polygon)
{
    if (polygon.size() < 3)
        return Triangulation{};
    std::optional<Triangulation> best;
    for (size_t apex = 1; apex + 1 < polygon.size(); ++apex) {
        // Only new diagonals are tested. With the first or last possible apex, one of these lines
        // is a side of the polygon, which does lie in a face.
        if ((apex > 1 && ShareFace(polygon.front(), polygon[apex]))
            || (apex + 2 < polygon.size() && ShareFace(polygon[apex], polygon.back())))
            continue;
        std::optional<Triangulation> whole = Triangulate(index, polygon.first(apex + 1));
        const std::optional<Triangulation> rest = Triangulate(index, polygon.subspan(apex));
        if (!whole || !rest)
            continue;
        const CubeTriangle triangle{polygon.front(), polygon[apex], polygon.back()};
        whole->triangles.push_back(triangle);
        whole->triangles.insert(whole->triangles.end(), rest->triangles.begin(), rest->triangles.end());
        whole->alignment = std::min({whole->alignment, rest->alignment, Alignment(index, triangle)});
        // The worst triangle decides, and of equal fillings the one with the earlier apex stays.
        if (!best || whole->alignment > best->alignment)
            best = whole;
    }
    return best;
}

std::array<CubeCase, 256> MakeCubeCases()
{
    std::array<CubeCase, 256> cases;
    for (int index = 0; index < std::ssize(cases); ++index) {
        for (const Polygon& polygon : FindPolygons(index)) {
            const Triangulation filling = *Triangulate(index, polygon);
            for (const CubeTriangle triangle : filling.triangles)
                cases[index].triangles[cases[index].count++] = triangle;
        }
    }
    // Must come after the derivation, which would otherwise append to these. Case 254 is derived
    // as {1, 2, 10} and settled as {10, 1, 2}, the same triangle from another first vertex.
    for (const auto& [index, settled] : kSettledCases)
        cases[index] = settled;
    return cases;
}

} // namespace

const std::array<CubeCase, 256>& GetCubeCases()
{
    static const std::array<CubeCase, 256> cases = MakeCubeCases();
    return cases;
}
