/*
 * Answers edge questions by scanning the triangles at a vertex, and places points along segments.
 */
#include "meshes/topology/MeshEdges.h"

MEdgeSide CountEdgeTriangles(const MTriangleMesh& mesh, VertexId from, VertexId to, EdgeDirections directions,
                             TriangleId except)
{
    MEdgeSide side;
    for (const TriangleId id : mesh.GetEdgeCandidates(from, to)) {
        const MMeshTriangle& triangle = mesh.GetTriangle(id);
        const bool runsBack = directions == EdgeDirections::Both && triangle.HasEdge(to, from);
        // A triangle counts once even if it matches both ways.
        if (id != except && (runsBack || triangle.HasEdge(from, to)))
            side = {side.count + 1, id};
    }
    return side;
}

MEdgeSide FindEdgeNeighbour(const MTriangleMesh& mesh, TriangleId triangle, int edge,
                            EdgeDirections directions)
{
    const MMeshTriangle& record = mesh.GetTriangle(triangle);
    // The ends are swapped because a neighbour of the same orientation runs against this edge. The
    // triangle itself is excluded, or it would be counted when both directions are asked for.
    return CountEdgeTriangles(mesh, record[NextCorner(edge)], record[edge], directions, triangle);
}

VertexId NextBorderVertex(const MTriangleMesh& mesh, VertexId vertex)
{
    for (const TriangleId id : mesh.GetTrianglesAt(vertex)) {
        const MMeshTriangle& triangle = mesh.GetTriangle(id);
        const VertexId next = triangle[NextCorner(triangle.FindVertexIndex(vertex))];
        const CMeshVertex& record = mesh.GetVertex(next);
        const bool isOpen = record.fanClass == FanClass::Interior
                            || (record.fanClass == FanClass::Border && record.mark == 0);
        // The first match in the order of the vertex's triangles wins.
        if (isOpen && !MeshEdgeTriangles(mesh, vertex, next).IsRegular())
            return next;
    }
    return kNoVertex;
}

double EdgeParameter(Vec3i point, Vec3i a, Vec3i b)
{
    constexpr double kNowhere = -100;
    constexpr double kEndTolerance = 1e-8;
    if (a == b)
        return point == a ? 1 : kNowhere;

    // Converted before subtracting, so that distant ends cannot overflow.
    const Vec3d extent = b.As<double>() - a.As<double>();
    int axis = std::abs(extent.x) >= std::abs(extent.y) ? 0 : 1;
    if (std::abs(extent.z) > std::abs(extent[axis]))
        axis = 2;
    // The longest extent is never 0 here, as the ends differ. From (0, 0, 0) to (10, -40, 20), the
    // point (5, -10, 5) gives -10 / -40 = 0.25; its x and z are not looked at, so the caller must
    // know that it lies on the line.
    const double t = (static_cast<double>(point[axis]) - a[axis]) / extent[axis];
    if (std::abs(t) < kEndTolerance)
        return 0;
    return std::abs(t - 1) < kEndTolerance ? 1 : t;
}
