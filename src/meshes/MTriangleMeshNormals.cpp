// The normals of MTriangleMesh, and the repair of triangles that have none.

#include "core/feedback/MProgressMonitor.h"
#include "core/system/ParallelParts.h"
#include "meshes/MTriangleMesh.h"
#include "meshes/topology/MeshEdges.h"

namespace {

// The cross product of two successive edges is twice the triangle's area long, and zero for a flat
// triangle. Corners (0,0,0), (2,0,0), (0,2,0) give (0,0,4). Converting before subtracting keeps
// far-apart coordinates from overflowing an integer.
Vec3d AreaNormal(const std::array<Vec3i, 3>& corners)
{
    const Vec3d middle = corners[1].As<double>();
    return Cross(middle - corners[0].As<double>(), corners[2].As<double>() - middle);
}

/// The corner of a flat triangle that lies between the other two.
std::optional<int> FindMiddleCorner(const std::array<Vec3i, 3>& corners)
{
    for (int corner = 0; corner < 3; ++corner) {
        const double t =
            EdgeParameter(corners[corner], corners[NextCorner(corner)], corners[PreviousCorner(corner)]);
        // The bounds are strict, so a corner that coincides with an end of the opposite edge does
        // not count. With corners at 0, 10 and 4 on a line, only corner 2 passes, at 0.4.
        if (t > 0 && t < 1)
            return corner;
    }
    return {};
}

} // namespace

bool MTriangleMesh::IsZeroArea(TriangleId triangle) const
{
    return AreaNormal(GetPositions(m_triangles[triangle])) == Vec3d{};
}

Vec3f MTriangleMesh::UnitNormal(const std::array<Vec3i, 3>& corners)
{
    return Normalized(AreaNormal(corners)).As<float>();
}

bool MTriangleMesh::ComputeNormal(TriangleId triangle)
{
    const Vec3d normal = AreaNormal(GetPositions(m_triangles[triangle]));
    m_triangles[triangle].m_normal = Normalized(normal).As<float>();
    Touch();
    return normal != Vec3d{};
}

void MTriangleMesh::ComputeNormals()
{
    // UnitNormal() stands here instead of ComputeNormal(), whose Touch() would then run on several
    // threads at once.
    ParallelParts::ForEachItem(m_triangles.size(), ParallelParts::Grain::kMeshItems, [this](size_t triangle) {
        m_triangles[triangle].m_normal = UnitNormal(GetPositions(m_triangles[triangle]));
    });
    Touch();
}

// Swaps the long edge for one from the middle corner: (M, A, B) and its neighbour (B, A, C) become
// (M, C, B) and (M, A, C). On false, neither has changed.
bool MTriangleMesh::RepairZeroTriangle(TriangleId triangle)
{
    const MMeshTriangle flat = m_triangles[triangle];
    const std::optional<int> middle = FindMiddleCorner(GetPositions(flat));
    if (IsDegenerate(flat) || !middle)
        return false;
    const int longEdge = NextCorner(*middle);
    const MEdgeSide neighbour = FindEdgeNeighbour(*this, triangle, longEdge, EdgeDirections::Both);
    // A flat neighbour has no corner off the line that could give the two triangles area.
    if (neighbour.count != 1 || IsZeroArea(neighbour.triangle))
        return false;

    const VertexId a = flat[longEdge];
    const VertexId b = flat[NextCorner(longEdge)];
    ReplaceVertex(triangle, a, m_triangles[neighbour.triangle].GetThirdVertex(a, b));
    ReplaceVertex(neighbour.triangle, b, flat[*middle]);
    ComputeNormal(triangle);
    ComputeNormal(neighbour.triangle);
    return true;
}

void MTriangleMesh::RepairZeroTriangles()
{
    // A repair also alters a neighbour that this pass may already have visited, so passes repeat
    // until one finds nothing.
    for (bool foundOne = true; foundOne;) {
        foundOne = false;
        const MProgressPass pass(0, static_cast<double>(GetTriangleCount()));
        for (TriangleId triangle = 0; triangle < m_triangles.size(); ++triangle) {
            pass.Step();
            if (m_triangles[triangle].m_removed || ComputeNormal(triangle))
                continue;
            foundOne = true;
            if (!RepairZeroTriangle(triangle))
                RemoveTriangle(triangle);
        }
        DropRemovedTriangles();
    }
    BuildBorderLoops(false);
}
