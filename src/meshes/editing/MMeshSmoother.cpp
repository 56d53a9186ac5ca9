#include "meshes/editing/MMeshSmoother.h"

#include "core/feedback/MProgressMonitor.h"
#include "meshes/MTriangleMesh.h"
#include "meshes/topology/MVertexFan.h"

namespace {

constexpr size_t kLargestRing = 100;
constexpr double kLeastWeight = 1.1920929e-5;
/// Of the lengths of two area normals: 2.220446e-13 when measured in millimetres.
constexpr double kLeastNormalProduct = 2220.446;

/// The vertices that may move, in the order in which they do, each with its neighbours. The rings do not
/// change from pass to pass.
struct Rings {
    std::vector<VertexId> centres;
    std::vector<uint8_t> sizes;
    std::vector<VertexId> neighbours;
};

Rings CollectRings(const MTriangleMesh& mesh)
{
    Rings rings;
    rings.neighbours.reserve(3 * mesh.GetTriangleCount());
    MVertexFan fan;
    for (const VertexId vertex : mesh.GetVertexOrder()) {
        const std::span<const TriangleId> triangles = mesh.GetTrianglesAt(vertex);
        if (triangles.size() <= 2 || !WalkVertexFan(mesh, vertex, triangles.front(), fan)
            || fan.ring.size() > kLargestRing)
            continue;
        rings.centres.push_back(vertex);
        rings.sizes.push_back(static_cast<uint8_t>(fan.ring.size()));
        rings.neighbours.insert(rings.neighbours.end(), fan.ring.begin(), fan.ring.end());
    }
    return rings;
}

/// Whether two triangles at an edge, given by their area normals, face apart or have all but collapsed.
bool EdgeFoldTest(Vec3d first, Vec3d second)
{
    const double agreement = Dot(first, second);
    if (agreement >= kLeastNormalProduct)
        return false;
    return agreement < 0 || Length(first) * Length(second) < kLeastNormalProduct;
}

bool FanFolds(Vec3d centre, std::span<const Vec3d> ring)
{
    Vec3d spoke = ring.back() - centre;
    Vec3d normal = Cross(ring[ring.size() - 2] - centre, spoke);
    for (const Vec3d& point : ring) {
        const Vec3d nextSpoke = point - centre;
        const Vec3d nextNormal = Cross(spoke, nextSpoke);
        if (EdgeFoldTest(normal, nextNormal))
            return true;
        spoke = nextSpoke;
        normal = nextNormal;
    }
    return false;
}

Vec3i Relax(Vec3i position, std::span<const Vec3d> ring, double factor)
{
    // Summed as offsets, so that a coordinate which all the points share comes out exactly.
    const Vec3d centre = position.As<double>();
    Vec3d pull;
    double weight = 0;
    for (const Vec3d& point : ring) {
        const Vec3d offset = point - centre;
        if (const double square = Dot(offset, offset); square > 0) {
            const double nearness = 1 / std::sqrt(square);
            pull += offset * nearness;
            weight += nearness;
        }
    }
    if (weight <= kLeastWeight)
        return position;
    const Vec3i candidate = TruncatePoint(centre + pull * (factor / ((factor + 1) * weight)));
    return FanFolds(candidate.As<double>(), ring) ? position : candidate;
}

} // namespace

bool MMeshSmoother::Run(MTriangleMesh* mesh, int passCount, float factor)
{
    m_passCount = passCount;
    m_factor = factor;
    if (mesh)
        m_mesh = mesh;
    return m_mesh && Smooth();
}

bool MMeshSmoother::Smooth()
{
    if (m_mesh->GetVertexCount() == 0)
        return false;
    if (m_passCount <= 0)
        return true;
    const Rings rings = CollectRings(*m_mesh);
    std::vector<Vec3i> positions;
    positions.reserve(m_mesh->GetVertexCount());
    for (const CMeshVertex& vertex : m_mesh->GetVertices())
        positions.push_back(vertex.GetPosition());

    constexpr size_t kProgressStep = 256;
    const MProgressPass progress(0, static_cast<double>(rings.centres.size()) * m_passCount,
                                 "Smoothing Surface.");
    std::array<Vec3d, kLargestRing> points;
    for (int pass = 0; pass < m_passCount; ++pass) {
        auto neighbour = rings.neighbours.begin();
        for (size_t i = 0; i < rings.centres.size(); ++i) {
            const std::span<Vec3d> ring(points.data(), rings.sizes[i]);
            for (Vec3d& point : ring)
                point = positions[*neighbour++].As<double>();
            positions[rings.centres[i]] = Relax(positions[rings.centres[i]], ring, m_factor);
            if ((i + 1) % kProgressStep == 0)
                progress.Step(kProgressStep);
        }
    }

    for (VertexId vertex = 0; vertex < positions.size(); ++vertex)
        m_mesh->MoveVertex(vertex, positions[vertex]);
    m_mesh->ResortVertices();
    m_mesh->ComputeBounds();
    return true;
}
