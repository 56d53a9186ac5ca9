#include "layers/labels/MeshSlicer.h"

#include "meshes/MTriangleMesh.h"

MeshSlicer::MeshSlicer(const MTriangleMesh& mesh, int32_t height)
    : m_mesh(mesh)
    , m_height(height)
{
    m_cuts.reserve(mesh.GetTriangles().size());
    for (const MMeshTriangle& triangle : mesh.GetTriangles())
        m_cuts.push_back(ClassifyTriangle(triangle));
}

MeshSlicer::Cut MeshSlicer::ClassifyTriangle(const MMeshTriangle& triangle) const
{
    std::array<int, 3> sides{};
    for (int corner = 0; corner < 3; ++corner) {
        const int32_t z = m_mesh.GetPosition(triangle[corner]).z;
        sides[corner] = (z > m_height) - (z < m_height);
    }
    if (sides == std::array{0, 0, 0})
        return {Cut::State::InPlane};

    const auto crosses = [&](int edge) { return sides[edge] * sides[NextCorner(edge)] < 0; };
    for (int corner = 0; corner < 3; ++corner) {
        const int next = NextCorner(corner);
        if (sides[corner] == 0 && crosses(next))
            return {Cut::State::Crossed, {true, corner}, {false, next}};
        if (sides[corner] == 0 && sides[next] == 0 && sides[NextCorner(next)] < 0)
            return {Cut::State::Crossed, {true, corner}, {true, next}};
        if (crosses(corner) && crosses(next))
            return {Cut::State::Crossed, {false, std::min(corner, next)}, {false, std::max(corner, next)}};
    }
    return {};
}

int MeshSlicer::CountCutTriangles() const
{
    return static_cast<int>(std::count_if(m_cuts.begin(), m_cuts.end(), [](const Cut& cut) {
        return cut.state == Cut::State::Crossed || cut.state == Cut::State::InPlane;
    }));
}

Vec2i MeshSlicer::IntersectEdge(const MMeshTriangle& triangle, int edge) const
{
    Vec3d from = m_mesh.GetPosition(triangle[edge]).As<double>();
    Vec3d to = m_mesh.GetPosition(triangle[NextCorner(edge)]).As<double>();
    // From the end farther from the plane, so that both triangles at the edge get the same point.
    if (std::abs(from.z - m_height) < std::abs(to.z - m_height))
        std::swap(from, to);
    const Vec3d point = from + (to - from) * ((from.z - m_height) / (from.z - to.z));
    return {RoundTo(point.x), RoundTo(point.y)};
}

Vec2i MeshSlicer::GetPoint(Place place) const
{
    const MMeshTriangle& triangle = m_mesh.GetTriangle(place.triangle);
    return place.port.isVertex ? m_mesh.GetPosition(triangle[place.port.index]).XY()
                               : IntersectEdge(triangle, place.port.index);
}

MeshSlicer::Place MeshSlicer::StartSegment(TriangleId triangle, Chain& chain)
{
    const Place entry{triangle, m_cuts[triangle].entry};
    chain.push_back(GetPoint(entry));
    return ContinueSegment(entry, chain);
}

MeshSlicer::Place MeshSlicer::ContinueSegment(Place entry, Chain& chain)
{
    // Every vertex on the plane and every crossed edge is one of the two ports, so the entry is one too.
    Cut& cut = m_cuts[entry.triangle];
    cut.state = Cut::State::Used;
    const Place exit{entry.triangle, entry.port == cut.entry ? cut.exit : cut.entry};
    chain.push_back(GetPoint(exit));
    return exit;
}

std::optional<MeshSlicer::Place> MeshSlicer::FindEntry(Place exit) const
{
    const MMeshTriangle& triangle = m_mesh.GetTriangle(exit.triangle);
    const VertexId vertex = triangle[exit.port.index];
    if (exit.port.isVertex) {
        for (const TriangleId next : m_mesh.GetTrianglesAt(vertex)) {
            if (m_cuts[next].state == Cut::State::Crossed)
                return Place{next, {true, m_mesh.GetTriangle(next).FindVertexIndex(vertex)}};
        }
        return std::nullopt;
    }
    const TriangleId next = m_mesh.FindAdjacent(exit.triangle, exit.port.index);
    if (next == kNoTriangle || m_cuts[next].state != Cut::State::Crossed)
        return std::nullopt;
    const MMeshTriangle& neighbour = m_mesh.GetTriangle(next);
    const VertexId opposite = neighbour.GetThirdVertex(vertex, triangle[NextCorner(exit.port.index)]);
    return Place{next, {false, NextCorner(neighbour.FindVertexIndex(opposite))}};
}

std::vector<MeshSlicer::Chain> MeshSlicer::Slice()
{
    std::vector<Chain> chains;
    for (TriangleId triangle = 0; triangle < m_cuts.size(); ++triangle) {
        if (m_cuts[triangle].state != Cut::State::Crossed)
            continue;
        Chain& chain = chains.emplace_back();
        Place exit = StartSegment(triangle, chain);
        while (const std::optional<Place> entry = FindEntry(exit))
            exit = ContinueSegment(*entry, chain);
    }
    return chains;
}
