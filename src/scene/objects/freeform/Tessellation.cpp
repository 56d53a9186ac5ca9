#include "scene/objects/freeform/Tessellation.h"

#include "meshes/MTriangleMesh.h"
#include "meshes/parametric/MParamMesh.h"
#include "scene/objects/GuardedMath.h"
#include "scene/objects/curves/MUvSurface.h"

#include <map>
#include <unordered_set>

namespace {

/// In mesh units; a shorter edge is never split.
constexpr double kShortestEdge = 50;
/// More triangles at one vertex mean that the refinement is going nowhere.
constexpr size_t kLargestFan = 30;
/// Bounds the work for a surface from a damaged file. A fitted one needs some thousands: a ring of 2 mm
/// across its tube takes 6000 for an accuracy of 0.01 mm.
constexpr size_t kMostVertices = 50000;

Vec2d ParametersOf(const MRationalPoint* point)
{
    return {point->GetX(), point->GetY()};
}

class Tessellator {
public:
    Tessellator(const MUvSurface& surface, MTriangleMesh& mesh)
        : m_surface(surface)
        , m_mesh(mesh)
    {
    }

    void AddGrid(const std::vector<double>& us, const std::vector<double>& vs);
    void RefineEdges(double accuracy);
    [[nodiscard]] std::vector<VertexTriple> GetTriples() const { return m_domain.GetMeshTriples(); }

private:
    struct Edge {
        double length;
        MRationalPoint* first;
        MRationalPoint* second;
    };
    /// Longest first; the parameters only make the order total.
    struct CompareEdges {
        bool operator()(const Edge& a, const Edge& b) const
        {
            const auto key = [](const Edge& edge) {
                return std::tuple(edge.length, edge.first->GetX(), edge.first->GetY(), edge.second->GetX(),
                                  edge.second->GetY());
            };
            return key(a) > key(b);
        }
    };

    [[nodiscard]] Vec3d SurfaceAt(Vec2d uv) const
    {
        return m_surface.EvaluatePoint(uv).value_or(Vec3d{}) * kUnitsPerMillimetre;
    }
    [[nodiscard]] Vec3d PositionOf(const MRationalPoint* point) const
    {
        return m_mesh.GetPosition(point->meshVertex).As<double>();
    }
    void Place(MRationalPoint& point)
    {
        const Vec3d position = SurfaceAt(ParametersOf(&point));
        point.meshVertex = m_mesh.FindOrAddVertexAt(TruncatePoint(position));
        // Such a point, near a vanishing weight, has no place in the mesh: halving its edges would go on
        // until the limits stop it.
        if (!(LargestMagnitude(position) < static_cast<double>(INT32_MAX)))
            m_beyondRange.insert(&point);
    }
    /// Whether the edge waits in the queue.
    bool Enqueue(MRationalPoint* a, MRationalPoint* b, bool forced = false);
    [[nodiscard]] double DeviationOf(const Edge& edge) const;
    bool EnqueueLongerNeighbours(const Edge& edge);
    void Split(const Edge& edge);

    const MUvSurface& m_surface;
    MTriangleMesh& m_mesh;
    MParamMesh m_domain;
    /// With whether the edge must be split even where the surface is flat.
    std::map<Edge, bool, CompareEdges> m_queue;
    /// The vertices whose surface point lies beyond the range of mesh coordinates; their edges stay whole.
    std::unordered_set<const MRationalPoint*> m_beyondRange;
};

void Tessellator::AddGrid(const std::vector<double>& us, const std::vector<double>& vs)
{
    std::vector<MRationalPoint*> before;
    for (const double u : us) {
        std::vector<MRationalPoint*> row;
        for (const double v : vs)
            Place(*row.emplace_back(m_domain.InsertVertexSorted({u, v})));
        for (size_t j = 1; j < before.size(); ++j) {
            m_domain.AddTriangle(before[j - 1], before[j], row[j - 1]);
            m_domain.AddTriangle(row[j - 1], before[j], row[j]);
        }
        before = std::move(row);
    }
    for (const MParamTriangle& triangle : m_domain.GetTriangles()) {
        for (size_t corner = 0; corner < 3; ++corner)
            Enqueue(triangle.vertices[corner], triangle.vertices[(corner + 1) % 3]);
    }
}

bool Tessellator::Enqueue(MRationalPoint* a, MRationalPoint* b, bool forced)
{
    if (m_beyondRange.contains(a) || m_beyondRange.contains(b))
        return false;
    if (std::pair(b->GetX(), b->GetY()) < std::pair(a->GetX(), a->GetY()))
        std::swap(a, b);
    const double length = Length(PositionOf(a) - PositionOf(b));
    if (length <= kShortestEdge)
        return false;
    m_queue[{length, a, b}] |= forced;
    return true;
}

double Tessellator::DeviationOf(const Edge& edge) const
{
    const Vec3d middle = SurfaceAt((ParametersOf(edge.first) + ParametersOf(edge.second)) / 2.0);
    const Vec3d start = PositionOf(edge.first);
    return Length(Cross(middle - start, PositionOf(edge.second) - start)) / edge.length;
}

bool Tessellator::EnqueueLongerNeighbours(const Edge& edge)
{
    bool found = false;
    for (MRationalPoint* tip : TriangleEdgeNeighbours(edge.first, edge.second)) {
        for (MRationalPoint* end : {edge.first, edge.second}) {
            if (tip && Length(PositionOf(tip) - PositionOf(end)) > edge.length && Enqueue(end, tip, true))
                found = true;
        }
    }
    return found;
}

void Tessellator::Split(const Edge& edge)
{
    MRationalPoint* middle = m_domain.SplitEdgeAt(edge.first, edge.second, 0.5);
    if (middle == edge.first || middle == edge.second)
        return;
    Place(*middle);
    for (const MParamTriangle* triangle : middle->GetTriangles()) {
        for (MRationalPoint* vertex : triangle->vertices)
            Enqueue(middle, vertex);
    }
}

void Tessellator::RefineEdges(double accuracy)
{
    // Each vertex takes a few steps; the limit ends a refinement whose edges can no longer be halved.
    for (size_t step = 0;
         !m_queue.empty() && step < 8 * kMostVertices && m_domain.GetVertexCount() < kMostVertices; ++step) {
        const auto [edge, forced] = *m_queue.begin();
        if (std::max(edge.first->GetTriangles().size(), edge.second->GetTriangles().size()) > kLargestFan)
            return;
        const bool split = forced || DeviationOf(edge) > accuracy;
        // Splitting only the longest edge of its triangles keeps them well shaped.
        if (split && EnqueueLongerNeighbours(edge))
            continue;
        m_queue.erase(edge);
        if (split)
            Split(edge);
    }
}

} // namespace

void Tessellate(const MUvSurface& surface, std::array<std::vector<double>, 2> breaks, float accuracy,
                MTriangleMesh& mesh)
{
    for (std::vector<double>& values : breaks) {
        if (values.size() == 2)
            values.insert(values.begin() + 1, (values[0] + values[1]) / 2);
    }

    mesh.Clear();
    Tessellator tessellator(surface, mesh);
    tessellator.AddGrid(breaks[0], breaks[1]);
    tessellator.RefineEdges(accuracy * kUnitsPerMillimetre);
    mesh.AddMissingTriangles(tessellator.GetTriples());
    mesh.ComputeBounds();
}
