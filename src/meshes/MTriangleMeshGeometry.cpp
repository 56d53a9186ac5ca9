// The bounds and the motions of MTriangleMesh.

#include "core/geometry/MTransform.h"
#include "meshes/MTriangleMesh.h"

namespace {

constexpr int32_t kEmptyExtent = 10000;
/// For Box3::GetCorner().
constexpr int kCornerOrder[] = {0, 2, 6, 4, 1, 3, 5, 7};

/// In doubles, because a float cannot hold every coordinate beyond 1.6 m or the sums that lead to it.
Vec3d Map(const MTransform& transform, Vec3i point)
{
    const Mat3f& linear = transform.GetLinear();
    const auto row = [&](int index) { return Dot(linear[index].As<double>(), point.As<double>()); };
    return Vec3d{row(0), row(1), row(2)} + transform.GetTranslation().As<double>();
}

// The sum is made in doubles, where two int32 values cannot overflow, and then saturates:
// 2147483000 + 1000 gives 2147483647 instead of wrapping round.
Vec3i Shifted(Vec3i point, Vec3i offset)
{
    return TruncatePoint(point.As<double>() + offset.As<double>());
}

} // namespace

void MTriangleMesh::ComputeBounds()
{
    m_bounds = m_vertices.empty() ? Box3i{{}, {kEmptyExtent, kEmptyExtent, kEmptyExtent}} : Box3i{};
    for (const CMeshVertex& vertex : m_vertices)
        m_bounds.Add(vertex.m_position);
}

void MTriangleMesh::UpdateCorners()
{
    for (size_t i = 0; i < m_corners.size(); ++i)
        m_corners[i] = m_bounds.GetCorner(kCornerOrder[i]);
    // Two int32 extents can add up to more than an int32 holds, as 2000000000 + 2100000000 does,
    // so the sum is made in 64 bits and narrowed only after halving.
    m_centre = ((m_bounds.min.As<int64_t>() + m_bounds.max.As<int64_t>()) / 2).As<int32_t>();
}

bool MTriangleMesh::Translate(Vec3i offset)
{
    // Returning before Touch() keeps the revision, so the search tree and other caches stay valid.
    if (offset == Vec3i{})
        return false;
    for (CMeshVertex& vertex : m_vertices)
        vertex.m_position = Shifted(vertex.m_position, offset);
    // Shifted along rather than recomputed, so bounds that were wider than the vertices stay as
    // wide.
    m_bounds = {Shifted(m_bounds.min, offset), Shifted(m_bounds.max, offset)};
    for (Vec3i& corner : m_corners)
        corner = Shifted(corner, offset);
    m_centre = Shifted(m_centre, offset);
    m_indexStale = true;
    Touch();
    return true;
}

void MTriangleMesh::Transform(const MTransform& transform)
{
    for (CMeshVertex& vertex : m_vertices)
        vertex.m_position = TruncatePoint(Map(transform, vertex.m_position));
    // Truncation can bring distinct vertices together: at scale 0.5, coordinates 2 and 3 both
    // become 1. Separating them moves vertices, so the bounds are computed afterwards.
    ResortVertices();
    ComputeBounds();

    const MTransform rotation = transform.CopyWithoutScale();
    const bool mirrors = transform.GetLinear().GetDeterminant() < 0;
    for (MMeshTriangle& triangle : m_triangles) {
        triangle.m_normal = rotation.ApplyToDirection(triangle.m_normal);
        if (mirrors)
            std::swap(triangle.m_vertices[1], triangle.m_vertices[2]);
    }

    // Mapped one by one, not taken from the new bounds: after a rotation they describe the turned
    // box, while the bounds stay parallel to the axes.
    for (Vec3i& corner : m_corners)
        corner = TruncatePoint(Map(transform, corner));
    const Vec3d centre = Map(transform, m_centre);
    m_centre = {RoundTo(centre.x), RoundTo(centre.y), RoundTo(centre.z)};
    Touch();
}
