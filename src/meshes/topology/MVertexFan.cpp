/*
 * Walks from triangle to triangle round a vertex across regular edges. WalkVertexFan() extends the
 * fan one way and, if it does not close, the other way; an optional MVertexStar answers the edge
 * lookups from a table instead of searching the mesh.
 */
#include "meshes/topology/MVertexFan.h"

#include "meshes/topology/MeshEdges.h"

namespace {

/// Adds triangles beyond the last ring vertex until an irregular edge or the first triangle comes. Regular
/// edges pair triangles off, so the walk cannot enter a circle that its first triangle is no part of.
bool Extend(const MTriangleMesh& mesh, VertexId centre, MEdgeSide MEdgeTriangles::*beyond, MVertexFan& fan,
            const MVertexStar* star)
{
    for (;;) {
        const MEdgeTriangles edge =
            star ? star->GetEdge(fan.ring.back()) : MeshEdgeTriangles(mesh, centre, fan.ring.back());
        if (!edge.IsRegular())
            return false;
        const TriangleId next = (edge.*beyond).triangle;
        if (next == fan.triangles.front())
            return true;
        fan.triangles.push_back(next);
        fan.ring.push_back(mesh.GetTriangle(next).GetThirdVertex(centre, fan.ring.back()));
    }
}

void Reverse(MVertexFan& fan)
{
    std::reverse(fan.ring.begin(), fan.ring.end());
    std::reverse(fan.triangles.begin(), fan.triangles.end());
}

} // namespace

// The table is a snapshot: build it again after the triangles at the centre change, because a walk
// checks only that the centre matches.
void MVertexStar::Build(const MTriangleMesh& mesh, VertexId centre)
{
    m_centre = centre;
    m_edges.clear();
    const auto note = [](MEdgeSide& side, TriangleId triangle) { side = {side.count + 1, triangle}; };
    for (const TriangleId id : mesh.GetTrianglesAt(centre)) {
        const MMeshTriangle& triangle = mesh.GetTriangle(id);
        const int corner = triangle.FindVertexIndex(centre);
        note(m_edges[triangle[NextCorner(corner)]].forward, id);
        note(m_edges[triangle[PreviousCorner(corner)]].backward, id);
    }
}

MEdgeTriangles MVertexStar::GetEdge(VertexId other) const
{
    const auto found = m_edges.find(other);
    // A vertex that is no neighbour gets two counts of 0, which is not regular and so ends a walk.
    return found == m_edges.end() ? MEdgeTriangles() : found->second;
}

bool WalkVertexFan(const MTriangleMesh& mesh, VertexId centre, TriangleId start, MVertexFan& fan,
                   const MVertexStar* star)
{
    if (star && star->GetCentre() != centre)
        star = nullptr;
    const MMeshTriangle& triangle = mesh.GetTriangle(start);
    const int corner = triangle.FindVertexIndex(centre);
    fan.ring = {triangle[NextCorner(corner)], triangle[PreviousCorner(corner)]};
    fan.triangles = {start};
    fan.closed = Extend(mesh, centre, &MEdgeTriangles::forward, fan, star);
    if (fan.closed) {
        // The walk has come round to its first vertex and added it again: neighbours a, b, c were
        // collected as a, b, c, a.
        fan.ring.pop_back();
        return true;
    }
    // Extend() works at the back of the lists, so they are turned round to grow the fan at its
    // front and then turned back to counter-clockwise order.
    Reverse(fan);
    Extend(mesh, centre, &MEdgeTriangles::backward, fan, star);
    Reverse(fan);
    return false;
}

bool CollectWholeFan(const MTriangleMesh& mesh, VertexId centre, MVertexFan& fan)
{
    const std::span<const TriangleId> triangles = mesh.GetTrianglesAt(centre);
    // A closed fan with fewer triangles than the vertex has means that there is another fan. An
    // open one fails even if it holds them all.
    return !triangles.empty() && WalkVertexFan(mesh, centre, triangles.front(), fan)
           && fan.triangles.size() == triangles.size();
}
