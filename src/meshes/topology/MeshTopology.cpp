// The topology passes of MTriangleMesh.

#include "meshes/MTriangleMesh.h"
#include "meshes/kernel/MVertexOrder.h"
#include "meshes/topology/MVertexFan.h"
#include "meshes/topology/MeshEdges.h"

namespace {

constexpr uint16_t kOnBorderLoop = 2;

FanClass ClassOf(const MVertexFan& fan)
{
    return fan.closed ? FanClass::Interior : FanClass::Border;
}

class MVertexDivider {
public:
    explicit MVertexDivider(MTriangleMesh& mesh)
        : m_mesh(mesh)
        , m_lastCentre(mesh.GetTriangles().size(), kNoVertex)
    {
    }

    /// Leaves the vertex its first fan and gives each other fan a vertex of its own.
    void Divide(VertexId vertex)
    {
        const std::vector<MVertexFan> fans = FindFans(vertex);
        std::vector<std::span<const TriangleId>> others;
        for (const MVertexFan& fan : std::span(fans).subspan(1))
            others.emplace_back(fan.triangles);
        const std::vector<VertexId> owners = m_mesh.SplitVertex(vertex, others);
        for (size_t i = 0; i < owners.size(); ++i)
            m_mesh.GetVertex(owners[i]).fanClass = ClassOf(fans[i + 1]);
        m_mesh.GetVertex(vertex).fanClass = ClassOf(fans.front());
    }

private:
    std::vector<MVertexFan> FindFans(VertexId vertex)
    {
        // Round a vertex of many triangles, edges whose other end has many too would be searched again for
        // every fan.
        constexpr size_t kFewTriangles = 16;
        const bool isCrowded = m_mesh.GetTrianglesAt(vertex).size() > kFewTriangles;
        if (isCrowded)
            m_star.Build(m_mesh, vertex);
        std::vector<MVertexFan> fans;
        for (const TriangleId start : m_mesh.GetTrianglesAt(vertex)) {
            if (m_lastCentre[start] == vertex)
                continue;
            WalkVertexFan(m_mesh, vertex, start, fans.emplace_back(), isCrowded ? &m_star : nullptr);
            for (const TriangleId triangle : fans.back().triangles)
                m_lastCentre[triangle] = vertex;
        }
        return fans;
    }

    MTriangleMesh& m_mesh;
    MVertexStar m_star;
    /// For each triangle, the last vertex in one of whose fans it was found.
    std::vector<VertexId> m_lastCentre;
};

MEdgeGroup FollowBorder(MTriangleMesh& mesh, VertexId start)
{
    MEdgeGroup loop;
    // Interior vertices can be passed more than once, hence the limit.
    for (VertexId vertex = start; vertex != kNoVertex && loop.size() < mesh.GetVertexCount();
         vertex = NextBorderVertex(mesh, vertex)) {
        loop.push_back(vertex);
        mesh.GetVertex(vertex).mark = kOnBorderLoop;
    }
    return loop;
}

} // namespace

void MTriangleMesh::BuildTopology(double featureAngle)
{
    DividePoints(true);
    m_featureGroups.BuildFeatureGroups(*this, featureAngle);
    m_borderGroups.BuildBorderGroups(*this);
    // Last, because it calls a border vertex interior when no loop leads on from it.
    BuildBorderLoops(false);
}

void MTriangleMesh::DividePoints(bool reclassify)
{
    DropRemovedTriangles();

    // Dividing a neighbour cannot open a closed fan, so only the few other vertices need to be taken in
    // order.
    std::vector<VertexId> irregular;
    MVertexFan fan;
    for (VertexId vertex = 0; vertex < m_vertices.size(); ++vertex) {
        CMeshVertex& record = m_vertices[vertex];
        if (!reclassify && record.fanClass != FanClass::Unknown)
            continue;
        if (record.m_referenceCount == 0)
            record.fanClass = FanClass::Unused;
        else if (CollectWholeFan(*this, vertex, fan))
            record.fanClass = FanClass::Interior;
        else
            irregular.push_back(vertex);
    }

    if (irregular.empty())
        return;
    MVertexOrder(*this).Sort(irregular);
    MVertexDivider divider(*this);
    for (const VertexId vertex : irregular)
        divider.Divide(vertex);
}

void MTriangleMesh::BuildBorderLoops(bool reclassify)
{
    DividePoints(reclassify);
    ClearVertexMarks();
    m_borderLoops.clear();

    std::vector<VertexId> border;
    for (VertexId vertex = 0; vertex < m_vertices.size(); ++vertex) {
        if (m_vertices[vertex].fanClass == FanClass::Border)
            border.push_back(vertex);
    }
    MVertexOrder(*this).Sort(border);
    for (const VertexId start : border) {
        if (m_vertices[start].mark != 0)
            continue;
        MEdgeGroup loop = FollowBorder(*this, start);
        if (loop.size() > 1)
            m_borderLoops.push_back(std::move(loop));
        else
            m_vertices[start].fanClass = FanClass::Interior;
    }
}
