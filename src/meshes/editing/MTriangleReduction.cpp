/*
 * Thins a mesh by removing one vertex at a time and filling the hole with triangles between the
 * vertices of its ring. Run() offers the remaining vertices to a single MReductionState, pass
 * after pass, with a tolerance that grows. For each vertex the state collects the fan, sorts the
 * vertex by the creases that meet there, tests the resulting loops, and edits the mesh only when
 * all tests pass. The later steps read the fan and loops that classification left in the members,
 * so their order is fixed.
 */
#include "meshes/editing/MTriangleReduction.h"

#include "core/feedback/MProgressMonitor.h"
#include "core/geometry/MPlaneFitSums.h"
#include "meshes/MTriangleMesh.h"
#include "meshes/kernel/MVertexOrder.h"
#include "meshes/topology/MVertexFan.h"
#include "meshes/traversal/MDominantAxis.h"
#include "meshes/traversal/PlanarLoops.h"

namespace {

// With at most 1000 passes, pass * tolerance in Run() stays within 1,000,000,000, which fits a
// 32-bit int.
constexpr int32_t kLargestTolerance = 1000000;
constexpr int kLargestPassCount = 1000;
constexpr double kLargestAngle = 60;

// The area of the parallelogram over a-b, divided by its base: for (0,3) and the line from (0,0)
// to (4,0), 12 / 4 = 3. Where a equals b there is no line, and dividing would give 0 / 0.
double PointLineDistance(Vec3d point, Vec3d a, Vec3d b)
{
    return a == b ? Length(point - a) : Length(Cross(point - a, b - a)) / Length(b - a);
}

/// Looks at one vertex after the other, and keeps its memory between them.
class MReductionState {
public:
    MReductionState(MTriangleMesh& mesh, double angle)
        : m_mesh(mesh)
        , m_featureCosine(std::cos(angle * kRadiansPerDegree))
    {
    }

    // On false the mesh is unchanged. The vertex and tolerance are stored first because the steps
    // below read them from the members.
    bool TryToRemove(VertexId vertex, int32_t tolerance)
    {
        m_vertex = vertex;
        m_tolerance = tolerance;
        if (!CanRemove(ClassifyVertex()))
            return false;
        RemoveVertex();
        return true;
    }

private:
    enum class VertexType { Smooth, EndOfCrease, Irregular, OnCrease, Corner };

    /// A run of the fan's triangles with their ring vertices: the whole fan, or one side of a crease.
    struct Loop {
        size_t first;
        size_t triangleCount;
        // Equal to triangleCount for the whole fan, whose ring closes; one more for a side of a
        // crease, which has two ends.
        size_t vertexCount;
    };

    // Indices wrap round, so a loop may start near the end of the ring and run on past it.
    [[nodiscard]] VertexId RingVertex(size_t index) const { return m_fan.ring[index % m_fan.ring.size()]; }
    [[nodiscard]] Vec3d RingPoint(size_t index) const
    {
        return m_mesh.GetPosition(RingVertex(index)).As<double>();
    }
    [[nodiscard]] Vec3d Centre() const { return m_mesh.GetPosition(m_vertex).As<double>(); }
    [[nodiscard]] Vec3f Normal(size_t index) const
    {
        return m_mesh.GetTriangle(m_fan.triangles[index % m_fan.triangles.size()]).GetNormal();
    }

    /// Also collects the ring and, for the types that may go, the loops.
    VertexType ClassifyVertex()
    {
        // A vertex with a second fan would take triangles along that nothing replaces.
        if (!CollectWholeFan(m_mesh, m_vertex, m_fan))
            return VertexType::Irregular;

        const size_t size = m_fan.ring.size();
        std::array<size_t, 2> creases{};
        size_t creaseCount = 0;
        for (size_t i = 0; i < size; ++i) {
            // Triangles i - 1 and i meet at the spoke to ring vertex i. Adding size before
            // subtracting keeps the unsigned index from going below 0: with 6 triangles, i = 0
            // compares triangles 5 and 0.
            if (Dot(Normal(i + size - 1), Normal(i)) >= m_featureCosine)
                continue;
            if (creaseCount == creases.size())
                return VertexType::Corner;
            creases[creaseCount++] = i;
        }
        if (creaseCount == 1)
            return VertexType::EndOfCrease;
        if (creaseCount == 0) {
            m_loops = {{0, size, size}};
            return VertexType::Smooth;
        }
        SplitRingAtFeatures(creases[0], creases[1]);
        return VertexType::OnCrease;
    }

    // Both crease vertices belong to both loops. In a ring of 6 with creases at 1 and 4, the loops
    // are {1, 3, 4} and {4, 3, 4}; the second takes in ring vertices 4, 5, 0 and 1.
    void SplitRingAtFeatures(size_t first, size_t second)
    {
        const size_t between = second - first;
        const size_t rest = m_fan.ring.size() - between;
        m_loops = {{first, between, between + 1}, {second, rest, rest + 1}};
    }

    [[nodiscard]] bool CanRemove(VertexType type) const
    {
        // This test must come first: for the other types, m_loops still holds what an earlier
        // vertex left there.
        if (type != VertexType::Smooth && type != VertexType::OnCrease)
            return false;
        // Once the vertex is gone, the crease runs straight between its two ring vertices, so the
        // vertex may not lie farther than the tolerance from that line.
        if (type == VertexType::OnCrease
            && PointLineDistance(Centre(), RingPoint(m_loops[0].first), RingPoint(m_loops[1].first))
                   > m_tolerance)
            return false;
        return std::all_of(m_loops.begin(), m_loops.end(),
                           [this](const Loop& loop) { return IsProjectable(loop) && IsFlat(loop); });
    }

    // Uses the same axis as SplitLoop(), taken from the loop's first triangle. A triangle facing
    // another way could make the projected ring overlap itself.
    [[nodiscard]] bool IsProjectable(const Loop& loop) const
    {
        const MDominantAxis axis = MDominantAxis::Classify(Normal(loop.first));
        for (size_t i = 0; i < loop.triangleCount; ++i) {
            if (!axis.Agrees(Normal(loop.first + i)))
                return false;
        }
        return true;
    }

    // The plane is fitted to the centre and the ring together, and then each of these points must
    // lie within the tolerance on either side of it.
    [[nodiscard]] bool IsFlat(const Loop& loop) const
    {
        MPlaneFitSums sums;
        sums.Add(Centre());
        for (size_t i = 0; i < loop.vertexCount; ++i)
            sums.Add(RingPoint(loop.first + i));
        const MPlaneCoeffs plane = sums.Solve();
        const auto isNear = [&](Vec3d point) { return std::abs(plane.SignedDistance(point)) <= m_tolerance; };
        for (size_t i = 0; i < loop.vertexCount; ++i) {
            if (!isNear(RingPoint(loop.first + i)))
                return false;
        }
        return isNear(Centre());
    }

    void RemoveVertex()
    {
        m_newTriangles.clear();
        // All loops are split before any triangle goes, since SplitLoop() still reads normals from
        // the old fan. The new triangles of both sides of a crease gather in one list.
        for (const Loop& loop : m_loops)
            SplitLoop(loop);
        ReplaceTriangles();
    }

    void SplitLoop(const Loop& loop)
    {
        const MDominantAxis axis = MDominantAxis::Classify(Normal(loop.first));
        m_nodes.clear();
        for (size_t i = 0; i < loop.vertexCount; ++i) {
            const VertexId vertex = RingVertex(loop.first + i);
            m_nodes.push_back({axis.Project(m_mesh.GetPosition(vertex)), vertex});
        }
        TriangulateRing(m_nodes, m_newTriangles);
    }

    void ReplaceTriangles()
    {
        // Most fans are small, and one pass for each of their vertices would cost more.
        constexpr size_t kSmallFan = 32;
        if (m_fan.triangles.size() > kSmallFan) {
            m_mesh.RemoveTriangles(m_fan.triangles);
        } else {
            for (const TriangleId triangle : m_fan.triangles)
                m_mesh.RemoveTriangle(triangle);
        }
        // The old fan is already gone, so a twin found here is not one of its triangles.
        for (const auto& [a, b, c] : m_newTriangles) {
            // Two triangles back to back would be a wall without thickness.
            if (const TriangleId twin = m_mesh.FindOrientedTriangle({a, c, b}); twin != kNoTriangle)
                m_mesh.RemoveTriangle(twin);
            else
                m_mesh.AddTriangle(a, b, c);
        }
    }

    MTriangleMesh& m_mesh;
    double m_featureCosine;
    VertexId m_vertex = kNoVertex;
    int32_t m_tolerance = 0;
    MVertexFan m_fan;
    std::vector<Loop> m_loops;
    std::vector<MLoopNode> m_nodes;
    std::vector<VertexTriple> m_newTriangles;
};

} // namespace

int MTriangleReduction::Run(MTriangleMesh& mesh, int32_t tolerance, int passCount, double angle)
{
    tolerance = std::clamp(tolerance, 0, kLargestTolerance);
    passCount = std::clamp(passCount, 0, kLargestPassCount);
    // The comparison is false for NaN too, so NaN becomes 0 just as a negative angle does.
    MReductionState state(mesh, angle >= 0 ? std::min(angle, kLargestAngle) : 0);

    std::vector<VertexId> remaining = MVertexOrder(mesh).GetAll();
    for (int pass = 1; pass <= passCount; ++pass) {
        const MProgressPass progress(0, static_cast<double>(remaining.size()));
        std::vector<VertexId> kept;
        for (const VertexId vertex : remaining) {
            progress.Step();
            // Multiplying before dividing keeps small tolerances from vanishing: 3 over 5 passes
            // gives 0, 1, 1, 2, 3, and 1000 gives 200 up to 1000. With no passes the loop does not
            // run, so nothing is divided by 0.
            if (!state.TryToRemove(vertex, pass * tolerance / passCount))
                kept.push_back(vertex);
        }
        // A vertex refused in this pass gets another try in the next, under a larger tolerance and
        // with neighbours that may have changed.
        remaining = std::move(kept);
        mesh.DropRemovedTriangles();
    }
    return static_cast<int>(mesh.GetVertexCount() - remaining.size());
}
