#include "meshes/topology/MEdgeGroupList.h"

#include "meshes/topology/MeshEdges.h"

namespace {

/// Follows the outlines of the patches into which sharp and irregular edges cut a mesh.
class MGroupTracer {
public:
    /// Normals with a smaller dot product than the limit make an edge sharp; without a limit none is.
    MGroupTracer(const MTriangleMesh& mesh, std::optional<double> limit)
        : m_mesh(mesh)
        , m_limit(limit)
        , m_handled(mesh.GetTriangles().size())
    {
    }

    std::vector<MEdgeGroup> TraceAll()
    {
        std::vector<MEdgeGroup> groups;
        for (TriangleId triangle = 0; triangle < m_handled.size(); ++triangle) {
            if (m_mesh.GetTriangle(triangle).IsRemoved())
                continue;
            for (int corner = 0; corner < 3; ++corner) {
                const Edge edge{triangle, corner};
                // All edges at a closed fan are regular.
                if (!m_limit && m_mesh.GetVertex(StartOf(edge)).fanClass == FanClass::Interior)
                    continue;
                if (!IsHandled(edge) && !CrossIfSmooth(edge))
                    groups.push_back(Trace(edge));
            }
        }
        return groups;
    }

private:
    struct Edge {
        TriangleId triangle;
        int corner;

        [[nodiscard]] Edge Next() const { return {triangle, NextCorner(corner)}; }
    };

    [[nodiscard]] VertexId StartOf(Edge edge) const { return m_mesh.GetTriangle(edge.triangle)[edge.corner]; }
    [[nodiscard]] bool IsHandled(Edge edge) const
    {
        return (m_handled[edge.triangle] >> edge.corner & 1) != 0;
    }
    void SetHandled(Edge edge) { m_handled[edge.triangle] |= 1 << edge.corner; }

    /// Marks the edge. When it is smooth, marks and returns its twin in the triangle beyond.
    std::optional<Edge> CrossIfSmooth(Edge edge)
    {
        SetHandled(edge);
        const VertexId end = StartOf(edge.Next());
        const MEdgeTriangles sides = MeshEdgeTriangles(m_mesh, StartOf(edge), end);
        if (!sides.IsRegular())
            return {};
        const MMeshTriangle& beyond = m_mesh.GetTriangle(sides.backward.triangle);
        if (m_limit && Dot(m_mesh.GetTriangle(edge.triangle).GetNormal(), beyond.GetNormal()) < *m_limit)
            return {};
        const Edge twin{sides.backward.triangle, beyond.FindVertexIndex(end)};
        SetHandled(twin);
        return twin;
    }

    MEdgeGroup Trace(Edge edge)
    {
        MEdgeGroup group{StartOf(edge)};
        for (edge = edge.Next(); StartOf(edge) != group.front(); edge = edge.Next()) {
            group.push_back(StartOf(edge));
            while (const std::optional<Edge> twin = CrossIfSmooth(edge))
                edge = twin->Next();
        }
        return group;
    }

    const MTriangleMesh& m_mesh;
    std::optional<double> m_limit;
    /// One bit for each edge of each triangle.
    std::vector<uint8_t> m_handled;
};

} // namespace

void MEdgeGroupList::BuildFeatureGroups(const MTriangleMesh& mesh, double angle)
{
    m_groups = MGroupTracer(mesh, std::cos(angle * kRadiansPerDegree)).TraceAll();
}

void MEdgeGroupList::BuildBorderGroups(const MTriangleMesh& mesh)
{
    m_groups = MGroupTracer(mesh, std::nullopt).TraceAll();
}
