/*
 * Finds the triangle nearest to a point without measuring them all. The constructor sorts the
 * triangles along a curve through space, cuts them into runs of equal length and builds boxes from
 * the leaves up to the root. A search goes down from the root, nearer child first, and skips boxes
 * that lie farther away than the best triangle so far.
 */
#include "meshes/queries/MTriangleTree.h"

#include "meshes/MTriangleMesh.h"

#include <bit>

namespace {

constexpr size_t kLeafSize = 16;
constexpr uint32_t kCellsPerAxis = 1024;
/// In mesh units. A triangle at the same distance as the best must not be lost to rounding.
constexpr double kSlack = 0.001;

/// Puts two zero bits between each two of the ten low bits.
uint32_t Spread(uint32_t bits)
{
    // Each step halves the groups of bits and moves them apart; 3 (binary 11) ends as 9 (binary
    // 1001).
    bits = (bits | bits << 16) & 0x030000FF;
    bits = (bits | bits << 8) & 0x0300F00F;
    bits = (bits | bits << 4) & 0x030C30C3;
    return (bits | bits << 2) & 0x09249249;
}

std::vector<TriangleId> SortAlongMortonCurve(const MTriangleMesh& mesh)
{
    const Vec3d origin = mesh.GetBounds().min.As<double>();
    const Vec3d size = mesh.GetBounds().max.As<double>() - origin;
    // The added 1 keeps the last cell below 1024 and the divisor above 0: a size of 1023 gives a
    // scale of 1 and cells 0 to 1023.
    const double scale = kCellsPerAxis / (std::max({size.x, size.y, size.z}) + 1);

    std::vector<uint64_t> keys;
    keys.reserve(mesh.GetTriangleCount());
    for (TriangleId id = 0; id < mesh.GetTriangles().size(); ++id) {
        const MMeshTriangle& triangle = mesh.GetTriangle(id);
        const auto cell = ((mesh.GetPosition(triangle[0]).As<double>() - origin) * scale).As<uint32_t>();
        if (!triangle.IsRemoved())
            keys.push_back(uint64_t{Spread(cell.x) | Spread(cell.y) << 1 | Spread(cell.z) << 2} << 32 | id);
    }
    std::sort(keys.begin(), keys.end());
    // The low half of a key is its triangle.
    return {keys.begin(), keys.end()};
}

double DistanceToBox(const Box3i& box, Vec3d point)
{
    // Leaves past the last triangle have empty boxes, and infinity keeps the search out of them.
    if (box.IsEmpty())
        return std::numeric_limits<double>::infinity();
    const auto gap = [&](int axis) {
        return std::max({box.min[axis] - point[axis], point[axis] - box.max[axis], 0.0});
    };
    return Length(Vec3d{gap(0), gap(1), gap(2)});
}

} // namespace

MTriangleTree::MTriangleTree(const MTriangleMesh& mesh)
    : m_triangles(SortAlongMortonCurve(mesh))
    , m_boxes(2 * std::bit_ceil(m_triangles.size() / kLeafSize + 1))
{
    // 100 triangles give 100 / 16 + 1 = 7, rounded up to 8 leaves and so 16 boxes. Leaves 8 to 13
    // are full, 14 holds the last 4 triangles and 15 is empty.
    for (size_t leaf = m_boxes.size() / 2; leaf < m_boxes.size(); ++leaf) {
        for (const TriangleId triangle : GetLeaf(leaf)) {
            for (const Vec3i corner : mesh.GetPositions(mesh.GetTriangle(triangle)))
                m_boxes[leaf].Add(corner);
        }
    }
    // Counting down completes a node's box before it is added to its parent's.
    for (size_t node = m_boxes.size() - 1; node > 1; --node)
        m_boxes[node / 2].Add(m_boxes[node]);
}

MClosestTriangle MTriangleTree::FindClosest(const MTriangleMesh& mesh, Vec3d point) const
{
    MClosestTriangle best;
    Search(mesh, point, 1, best);
    return best;
}

std::span<const TriangleId> MTriangleTree::GetLeaf(size_t node) const
{
    const size_t first = std::min((node - m_boxes.size() / 2) * kLeafSize, m_triangles.size());
    return std::span(m_triangles).subspan(first, std::min(kLeafSize, m_triangles.size() - first));
}

void MTriangleTree::Search(const MTriangleMesh& mesh, Vec3d point, size_t node, MClosestTriangle& best) const
{
    if (node >= m_boxes.size() / 2) {
        for (const TriangleId triangle : GetLeaf(node)) {
            const double distance =
                PointTriangleDistance(mesh.GetPositions(mesh.GetTriangle(triangle)), point);
            // Triangles are not visited in order of id, so a tie goes to the lower one. Those
            // without area are left out, or they would beat the initial kNoTriangle.
            const bool winsTie =
                distance == best.distance && distance < kLargestDouble && triangle < best.triangle;
            if (distance < best.distance || winsTie)
                best = {triangle, distance};
        }
        return;
    }

    const auto measure = [&](size_t child) { return std::pair(DistanceToBox(m_boxes[child], point), child); };
    const auto [nearer, farther] = std::minmax({measure(2 * node), measure(2 * node + 1)});
    for (const auto& [distance, child] : {nearer, farther}) {
        // Tested again after the nearer child, whose result may rule out the farther one. Equality
        // passes, since that box may hold a lower id at the same distance.
        if (distance - kSlack <= best.distance)
            Search(mesh, point, child, best);
    }
}
