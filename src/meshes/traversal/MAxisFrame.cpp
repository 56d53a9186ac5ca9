/*
 * Moves mesh vertices into a frame given by an axis order or a direction, and back again. Enter()
 * and Leave() count nesting in the vertex itself, so a vertex shared by several triangles moves
 * once and returns with the last Leave(). Calls must pair up on the same frame.
 */
#include "meshes/traversal/MAxisFrame.h"

#include "core/geometry/MPlaneCoeffs.h"
#include "meshes/MTriangleMesh.h"

namespace {

/// For each coordinate of the result, the axis that it is taken from.
using Permutation = std::array<int, 3>;

// By type.
constexpr Permutation kProjections[] = {{0, 1, 2}, {1, 0, 2}, {1, 2, 0}, {2, 1, 0}, {2, 0, 1}, {0, 2, 1}};
// Enter() and Leave() must share this table, since one undoes the other.
constexpr Permutation kEntries[] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}, {0, 2, 1}, {1, 2, 0}, {2, 1, 0}};

Vec3d Permute(Vec3d point, const Permutation& axes)
{
    return {point[axes[0]], point[axes[1]], point[axes[2]]};
}

Vec3d PermuteBack(Vec3d point, const Permutation& axes)
{
    Vec3d original;
    // Through {2, 0, 1}, Permute() turns (7, 8, 9) into (9, 7, 8), and this writes 9, 7 and 8 back
    // to axes 2, 0 and 1.
    for (int axis = 0; axis < 3; ++axis)
        original[axes[axis]] = point[axis];
    return original;
}

MPlaneCoeffs PlaneAcross(Vec3d direction)
{
    return {direction.x, direction.y, direction.z, 0};
}

} // namespace

Vec3d MAxisFrame::Project(Vec3d point) const
{
    // Direction is tested first because the tables have rows for the six axis orders only.
    return m_type == Type::Direction ? PlaneAcross(m_direction).ToNormalFrame(point)
                                     : Permute(point, kProjections[static_cast<int>(m_type)]);
}

void MAxisFrame::Enter(MTriangleMesh& mesh, VertexId vertex) const
{
    if (mesh.GetVertex(vertex).nesting++ != 0)
        return;
    const Vec3d point = mesh.GetPosition(vertex).As<double>();
    const Vec3d moved =
        m_type == Type::Direction ? Project(point) : Permute(point, kEntries[static_cast<int>(m_type)]);
    mesh.MoveVertex(vertex, TruncatePoint(moved));
}

void MAxisFrame::Leave(MTriangleMesh& mesh, VertexId vertex) const
{
    if (--mesh.GetVertex(vertex).nesting != 0)
        return;
    const Vec3d point = mesh.GetPosition(vertex).As<double>();
    const Vec3d moved = m_type == Type::Direction ? PlaneAcross(m_direction).FromNormalFrame(point)
                                                  : PermuteBack(point, kEntries[static_cast<int>(m_type)]);
    mesh.MoveVertex(vertex, TruncatePoint(moved));
}
