/*
 * Grows a region of mesh triangles from a seed and fits a plane, cylinder, sphere or cone to its
 * vertices. Fit clears the marks and starts the traversal, whose vertex visits come back through
 * CountVisit and fill m_points in millimetres. GrowAlong then alternates between refitting the
 * model and a RunPass over the border gates, until a pass adds no vertex. The curved kinds first
 * collect a small region with GrowSeed. SetInput must come before Fit, and the getters,
 * CreateResultMesh and ResetRegion read what the last Fit left behind.
 */
#include "meshes/fits/CMeshFit.h"

#include "core/geometry/Segments.h"
#include "core/object/NameCounters.h"
#include "core/text/Format.h"

namespace {

constexpr double kAxisTolerance = 0.00025;
constexpr double kFitTolerance = 2.5e-06;
/// In millimetres, both for a new vertex and for the error of a fit.
constexpr double kDistanceLimit = 0.1;
// A cosine: 0.9 is a bend of about 25.8 degrees, and greater values are smoother.
constexpr double kNormalLimit = 0.9;
constexpr int kSeedSteps = 20;
constexpr int kFewestSeedPoints = 7;
/// A region that is smaller than this share of the radius is as good as flat.
constexpr double kSmallestExtentPerRadius = 0.08;

/// By the number of the kind.
constexpr NumberedName kKindNames[] = {{"Plane%lu", NameCounter::PlaneFit},
                                       {"Cylinder%lu", NameCounter::CylinderFit},
                                       {"Sphere%lu", NameCounter::SphereFit},
                                       {"Cone%lu", NameCounter::ConeFit}};

Vec3f ToMeshUnits(const Vec3d& position)
{
    // Scaled in double and narrowed last, so that the product is not computed from rounded input.
    return (position * kUnitsPerMillimetre).As<float>();
}

float ToMeshUnits(double length)
{
    return static_cast<float>(length * kUnitsPerMillimetre);
}

} // namespace

CMeshFit::CMeshFit()
    : MMeshTraversal({.collectVertices = true, .collectTriangles = true, .markRegion = true})
{
}

void CMeshFit::SetInput(TriangleId seed, MTriangleMesh* mesh)
{
    Reset();
    // The seed is not checked here; Fit turns down one that is outside the mesh.
    m_seed = seed;
    SetMesh(mesh);
}

bool CMeshFit::Fit(MeshFitKind kind)
{
    Reset();
    if (static_cast<size_t>(kind) >= std::size(kKindNames))
        return false;
    // Taken before the mesh and the seed are checked, so an attempt that fails there still uses up
    // a number. An unknown kind has returned already and leaves the old name.
    m_name = TakeName(kKindNames[static_cast<size_t>(kind)]);
    if (!GetMesh() || m_seed >= GetMesh()->GetTriangles().size())
        return false;

    GetMesh()->ClearAllMarks();
    ClearRegionMarks();
    // Must have its size before the traversal starts, since CountVisit indexes it by vertex.
    m_isMeasured.assign(GetMesh()->GetVertexCount(), false);
    m_extent = 0;
    StartComponent(m_seed);

    const bool found = GrowPrimitive(kind);
    // Emptied after success and failure alike, so that the next Fit starts without points.
    m_points.DeleteAll();
    if (!found)
        Reset();
    return found;
}

void CMeshFit::CountVisit(VertexId vertex)
{
    // The traversal must count every visit, or a vertex that stands twice on the border is released too
    // early.
    MMeshTraversal::CountVisit(vertex);
    if (m_isMeasured[vertex])
        return;
    m_isMeasured[vertex] = true;
    const Vec3d point = GetMillimetres(vertex);
    m_points.Add(point);
    // Twice the greatest distance from the first point, which is never less than the true
    // diameter. Points at 0, 3 and 5 mm along a line give 10.
    m_extent = std::max(m_extent, 2 * Distance3D(point, m_points[0]));
}

template <class Model>
bool CMeshFit::GrowAlong(Model& model, const Condition& isPlausible)
{
    // The error of this first fit is not looked at; the refit in the loop condition decides.
    model.Fit(m_points, kFitTolerance, FitStart::Estimate);
    while (model.Fit(m_points, kFitTolerance, FitStart::Continue) <= kDistanceLimit) {
        const int countBefore = m_points.GetCount();
        if (!RunPass([&](const Vec3d& point) { return model.Distance(point); }, isPlausible))
            return false;
        // Without a new vertex the next refit would get the same points, so the model is final.
        if (m_points.GetCount() == countBefore)
            return true;
    }
    return false;
}

bool CMeshFit::GrowPrimitive(MeshFitKind kind)
{
    switch (kind) {
    case MeshFitKind::Plane:
        return GrowPlane();
    case MeshFitKind::Cylinder:
        return GrowCylinder();
    case MeshFitKind::Sphere:
        return GrowSphere();
    case MeshFitKind::Cone:
        return GrowCone();
    }
    return false;
}

bool CMeshFit::GrowPlane()
{
    // Three corners already determine a plane, so the seed triangle is enough to start from.
    return GrowAlong(m_plane);
}

bool CMeshFit::GrowCylinder()
{
    const std::optional<CPoint3> axis = GrowSeed() ? EstimateAxis() : std::nullopt;
    if (!axis)
        return false;
    m_cylinder = CCylinder({}, *axis);
    const auto isCurved = [this] { return m_extent >= kSmallestExtentPerRadius * m_cylinder.GetRadius(); };
    // RunPass asks isCurved only after it has looked at a gate, so the second call covers a last
    // pass that met none. With a radius of 50 mm the extent must reach 4 mm.
    return GrowAlong(m_cylinder, isCurved) && isCurved() && m_points.GetCount() >= m_minimumPoints;
}

bool CMeshFit::GrowSphere()
{
    return GrowSeed() && GrowAlong(m_sphere) && m_points.GetCount() >= m_minimumPoints;
}

bool CMeshFit::GrowCone()
{
    const std::optional<CPoint3> axis = GrowSeed() ? EstimateAxis() : std::nullopt;
    if (!axis)
        return false;
    m_cone = MCone({}, *axis);
    return GrowAlong(m_cone);
}

bool CMeshFit::GrowSeed()
{
    for (int step = 0; step < kSeedSteps; ++step) {
        MMeshGate smoothest;
        double best = kNormalLimit;
        for (const MMeshGate gate : GetAllGates()) {
            SetGate(gate);
            if (const double agreement = GetNormalAgreement(); agreement > best) {
                best = agreement;
                smoothest = gate;
            }
        }
        // A region enclosed by sharper bends stops early, but may still have enough points.
        if (!smoothest)
            break;
        SetGate(smoothest);
        if (!TakeGate())
            return false;
    }
    return m_points.GetCount() >= kFewestSeedPoints;
}

std::optional<CPoint3> CMeshFit::EstimateAxis() const
{
    // The normals of a cylinder lie in a plane through the origin.
    CPointList normals;
    for (const TriangleId triangle : GetCollectedTriangles())
        normals.Add(Normalized(GetMesh()->GetTriangle(triangle).GetNormal().As<double>()));
    // The origin counts as one more point and draws the fitted plane towards itself.
    normals.Add({});

    CPlane plane;
    if (plane.Fit(normals, kAxisTolerance) == kFitFailed)
        return std::nullopt;
    return plane.GetNormal();
}

bool CMeshFit::RunPass(const DistanceFunction& distance, const Condition& isPlausible)
{
    for (RewindGate(); HasGate();) {
        // The order matters: GetNormalAgreement leaves the tip of the outer triangle, which GetTip
        // then reads.
        const bool belongs =
            GetNormalAgreement() > kNormalLimit && distance(GetMillimetres(GetTip())) < kDistanceLimit;
        // After a successful step the loop examines whichever gate is current then. Only a gate
        // that was refused is passed over, which keeps the loop moving.
        if (!belongs || !TakeGate())
            NextGate();
        if (isPlausible && !isPlausible())
            return false;
    }
    return true;
}

double CMeshFit::GetNormalAgreement()
{
    if (!FindGateTriangle(GateSide::Inner))
        return 0;
    // Copied before the second search, which changes what GetTriangle returns.
    const Vec3f inner = GetMesh()->GetTriangle(GetTriangle()).GetNormal();
    return FindGateTriangle(GateSide::Outer) ? Dot(inner, GetMesh()->GetTriangle(GetTriangle()).GetNormal())
                                             : 0;
}

Vec3d CMeshFit::GetMillimetres(VertexId vertex) const
{
    return GetMesh()->GetPosition(vertex).As<double>() / kUnitsPerMillimetre;
}

MFittedPlane CMeshFit::GetPlane() const
{
    // Only the point is scaled; the normal is a direction and keeps its length.
    return {ToMeshUnits(m_plane.GetPoint()), m_plane.GetNormal().As<float>()};
}

MFittedCylinder CMeshFit::GetCylinder() const
{
    return {ToMeshUnits(m_cylinder.GetPoint()), m_cylinder.GetAxis().As<float>(),
            ToMeshUnits(m_cylinder.GetRadius())};
}

MFittedSphere CMeshFit::GetSphere() const
{
    return {ToMeshUnits(m_sphere.GetCentre()), ToMeshUnits(m_sphere.GetRadius())};
}

void CMeshFit::CreateResultMesh(MTriangleMesh* target) const
{
    if (!target)
        return;
    // This happens before the region is read, so the target must not be the input mesh.
    target->Clear();
    target->SetName(m_name);
    CopyRegion(*target);
    target->ComputeBounds();
    target->UpdateCorners();
    target->UpdateTopology();
}

void CMeshFit::CopyRegion(MTriangleMesh& target) const
{
    for (const TriangleId triangle : GetCollectedTriangles()) {
        const auto [a, b, c] = GetMesh()->GetPositions(GetMesh()->GetTriangle(triangle));
        target.AddTriangleAt(a, b, c);
    }
}

void CMeshFit::ResetRegion()
{
    if (!GetMesh())
        return;
    // After a failed Fit the region is empty, and no mark is left at all.
    ClearRegionMarks();
    for (const TriangleId triangle : GetCollectedTriangles())
        GetMesh()->GetTriangle(triangle).SetVisited();
}

void CMeshFit::ClearRegionMarks()
{
    for (TriangleId triangle = 0; triangle < GetMesh()->GetTriangles().size(); ++triangle)
        GetMesh()->GetTriangle(triangle).ClearVisited();
}
