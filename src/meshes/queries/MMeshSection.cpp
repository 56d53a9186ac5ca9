/*
 * Cuts a mesh with a plane and keeps the contours until the plane or the mesh's revision changes.
 * A walk first sorts the vertices into above and below, then starts at a triangle with corners on
 * both sides and crosses from neighbour to neighbour. Visited marks are shared by the walks of one
 * cut, so a triangle adds to one contour at most.
 */
#include "meshes/queries/MMeshSection.h"

#include "meshes/MTriangleMesh.h"

namespace {

/// Walks along the cut from triangle to triangle.
class MSectionWalk {
public:
    MSectionWalk(const MTriangleMesh& mesh, Vec3f normal, float constant)
        : m_mesh(mesh)
        , m_normal(normal.As<double>())
        , m_constant(constant)
    {
    }

    std::vector<MSectionContour> TraceAll()
    {
        std::vector<MSectionContour> contours;
        if (!MeetsBounds())
            return contours;
        m_above.reserve(m_mesh.GetVertexCount());
        for (const CMeshVertex& vertex : m_mesh.GetVertices())
            m_above.push_back(Distance(vertex.GetPosition()) >= 0);
        m_visited.resize(m_mesh.GetTriangles().size());

        for (TriangleId id = 0; id < m_visited.size(); ++id) {
            const auto [a, b, c] = m_mesh.GetTriangle(id).GetVertices();
            if ((m_above[a] == m_above[b] && m_above[b] == m_above[c]) || m_visited[id])
                continue;
            // When a and b are on the same side, c must be on the other, so the plane crosses the
            // edge from b to c.
            MSectionContour contour = Trace(id, m_above[a] != m_above[b] ? Edge{a, b} : Edge{b, c});
            // A cut that merely touches a vertex shrinks to nothing in Trace() and is dropped
            // here.
            if (!contour.points.empty())
                contours.push_back(std::move(contour));
        }
        return contours;
    }

private:
    struct Edge {
        VertexId from;
        VertexId to;

        bool operator==(const Edge&) const = default;
    };

    [[nodiscard]] double Distance(Vec3i point) const
    {
        return Dot(m_normal, point.As<double>()) - m_constant;
    }

    [[nodiscard]] bool MeetsBounds() const
    {
        // If all eight corners are on one side, so is everything within the box.
        int above = 0;
        for (int corner = 0; corner < 8; ++corner)
            above += Distance(m_mesh.GetBounds().GetCorner(corner)) >= 0;
        return above > 0 && above < 8;
    }

    /// Always measured from the lower end, so that both triangles at the edge get the same point.
    [[nodiscard]] Vec3f EdgePlanePoint(Edge edge) const
    {
        const Vec3i low = m_mesh.GetPosition(m_above[edge.from] ? edge.to : edge.from);
        const Vec3i high = m_mesh.GetPosition(m_above[edge.from] ? edge.from : edge.to);
        // The low end has a negative distance and the high end does not, so the divisor cannot be
        // 0. Distances of -1 and 3 give t = -1 / -4 = 0.25.
        const double t = Distance(low) / (Distance(low) - Distance(high));
        return (low.As<double>() + (high.As<double>() - low.As<double>()) * t).As<float>();
    }

    /// The only triangle not yet visited that runs along the edge.
    [[nodiscard]] TriangleId NextSectionTriangle(Edge edge) const
    {
        TriangleId next = kNoTriangle;
        for (const TriangleId id : m_mesh.GetEdgeCandidates(edge.from, edge.to)) {
            if (m_visited[id] || !m_mesh.GetTriangle(id).HasEdge(edge.from, edge.to))
                continue;
            // With two or more candidates the way on is ambiguous, so the walk ends here.
            if (next != kNoTriangle)
                return kNoTriangle;
            next = id;
        }
        return next;
    }

    /// Enters the triangle through `start` and appends points; true when it comes back to that edge.
    bool Walk(TriangleId triangle, Edge start, std::vector<Vec3f>& points)
    {
        for (Edge edge = start; triangle != kNoTriangle; triangle = NextSectionTriangle(edge)) {
            m_visited[triangle] = true;
            const VertexId third = m_mesh.GetTriangle(triangle).GetThirdVertex(edge.from, edge.to);
            (m_above[third] == m_above[edge.from] ? edge.from : edge.to) = third;
            if (edge == start)
                return true;
            // Edges that meet at a vertex on the plane give the same point, which is stored once.
            // The caller has to pass at least one point.
            if (const Vec3f point = EdgePlanePoint(edge); point != points.back())
                points.push_back(point);
        }
        return false;
    }

    MSectionContour Trace(TriangleId triangle, Edge start)
    {
        const Vec3f first = EdgePlanePoint(start);
        std::vector<Vec3f> points{first};
        if (Walk(triangle, start, points)) {
            // The walk ends on the point it began with, and a closed contour does not repeat it.
            while (!points.empty() && points.back() == first)
                points.pop_back();
            return {std::move(points), true};
        }
        // The walk reached a border or an ambiguous edge, so the other half is traced from the
        // start edge. The first triangle is already visited, which leaves the one across the edge.
        // Reversing puts the first point last, where the second half is appended; reversing again
        // restores the direction.
        const Edge back{start.to, start.from};
        std::reverse(points.begin(), points.end());
        Walk(NextSectionTriangle(back), back, points);
        std::reverse(points.begin(), points.end());
        return {std::move(points), false};
    }

    const MTriangleMesh& m_mesh;
    Vec3d m_normal;
    double m_constant;
    std::vector<uint8_t> m_above;
    std::vector<bool> m_visited;
};

} // namespace

void MMeshSection::Cut(const MTriangleMesh& mesh, Vec3f normal, Vec3f point)
{
    const auto constant = static_cast<float>(Dot(normal.As<double>(), point.As<double>()));
    if (m_revision == mesh.GetRevision() && m_normal == normal && m_constant == constant)
        return;
    m_normal = normal;
    m_constant = constant;
    Section(mesh);
}

void MMeshSection::FreeContours()
{
    m_contours.clear();
    // If the old revision stayed, asking for the same plane again would return early with no
    // contours.
    m_revision = 0;
}

void MMeshSection::Section(const MTriangleMesh& mesh)
{
    m_contours = MSectionWalk(mesh, m_normal, m_constant).TraceAll();
    m_revision = mesh.GetRevision();
}
