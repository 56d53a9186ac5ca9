/*
 * Moves the object of a pick query onto nearby geometry and records how far that geometry was from
 * the click. Points, lines and circles go to chains of vertices, taken from section contours or
 * mesh feature edges: SnapInView measures these in buffer pixels and adds a dependency,
 * SnapInSpace measures in millimetres and adds none. Planes, cylinders, spheres and cones go to
 * the triangle nearest the click, where FitSolid starts its fit. A candidate must be nearer than
 * the distance already in the query. Chains and fits count in mesh units, so lengths are divided
 * by kUnits before they reach the object.
 */
#include "scene/picking/Snapping.h"

#include "core/geometry/Segments.h"
#include "meshes/fits/CMeshFit.h"
#include "meshes/queries/ClosestTriangle.h"
#include "scene/base/IVAxisOrient.h"
#include "scene/engine/IVEngine.h"
#include "scene/objects/IVPoint.h"
#include "scene/objects/curves/IVCircle.h"
#include "scene/objects/curves/IVLine.h"
#include "scene/objects/solids/IVCone.h"
#include "scene/objects/solids/IVCylinder.h"
#include "scene/objects/solids/IVPlane.h"
#include "scene/objects/solids/IVSphere.h"
#include "scene/picking/MPointChain.h"

namespace {

constexpr auto kUnits = static_cast<float>(kUnitsPerMillimetre);
constexpr float kDepthAllowance = 2;

// In a view the source gives the transform for its chain and becomes the supplier of whatever
// snaps to it. SnapInSpace uses the chain alone.
struct SourceChain {
    MDynHandle source;
    MPointChain chain;
};

// Points into the vector of chains, which must neither grow nor go away while a place is in use.
// The default means nothing found: its huge distance makes SnapInView return before the null chain
// is followed. The distance is in pixels or in millimetres, depending on which search filled it.
struct ChainPlace {
    const SourceChain* chain = nullptr;
    int index = 0;
    float distance = kLargestFloat;
};

enum class Occlusion { Ignored, Respected };

void AddFeatureLines(std::vector<SourceChain>& chains, const MDynHandle& source, const MTriangleMesh& mesh)
{
    for (const MEdgeGroup& group : mesh.GetFeatureGroups()) {
        // Each group becomes a chain of its own, marked closed so that its last vertex is joined
        // to its first.
        chains.push_back({source, {.closed = true}});
        for (const VertexId vertex : group)
            chains.back().chain.points.push_back(mesh.GetPosition(vertex).As<float>());
    }
}

bool SnapsToChains(const MDynHandle& object)
{
    return object.As<IVPoint>() || object.As<IVLine>() || object.As<IVCircle>();
}

/// False for a circle where the chain is no arc.
bool TakeGeometry(const MDynHandle& object, const ChainPlace& place)
{
    // The last branch takes the object for a circle without a test of its own, so a caller must
    // have asked SnapsToChains first. The place must have a chain.
    const MPointChain& chain = place.chain->chain;
    if (auto* point = object.As<IVPoint>()) {
        point->SetPosition(chain.points[place.index] / kUnits);
    } else if (auto* line = object.As<IVLine>()) {
        const MPointChain::Run run = chain.FindStraightRun(place.index);
        line->SetStart(run.start / kUnits);
        line->SetEnd(run.end / kUnits);
        line->Sample(IVCurveBased::kSampleTolerance);
    } else if (std::optional<MPointChain::Arc> arc = chain.GrowArc(place.index)) {
        // The grown points, the centre and the radius are lengths in mesh units and are all
        // scaled. The normal is a direction and stays as it is.
        for (Vec3f& grown : arc->points)
            grown = grown / kUnits;
        object.As<IVCircle>()->SetGeometry(arc->centre / kUnits, arc->normal, arc->radius / kUnits);
        object.As<IVCircle>()->SetPoints(std::move(arc->points));
    } else {
        return false;
    }
    return true;
}

// The old suppliers go first, so an object that is snapped again depends on the new source alone.
// The object must be an MDependency, since the cast is followed without a test.
void DependOn(const MDynHandle& object, const MDynHandle& source)
{
    // Points, lines, circles and solids number these two construction modes alike.
    constexpr int32_t kOnMesh = 1;
    constexpr int32_t kOnSection = 2;
    auto& dependant = *object.As<MDependency>();
    dependant.RemoveFromSuppliers();
    dependant.SetMode(source.As<IVSection>() ? kOnSection : kOnMesh);
    dependant.AddSupplier(source);
}

bool IsShown(const IVEngine& engine, Vec3f point, Occlusion occlusion)
{
    // Larger depths are nearer to the viewer. With a point at z 10 and an allowance of 2, a buffer
    // depth of 11 still shows the point, because 11 < 12, while a depth of 12 hides it. The
    // allowance keeps a line that lies on the surface from being hidden by that surface. When
    // occlusion is ignored, it is enough that the pixel has a depth other than kOutsideDepth.
    const float depth = engine.GetDepth(RoundTo(point.x), RoundTo(point.y));
    return occlusion == Occlusion::Respected ? depth < point.z + kDepthAllowance : depth != kOutsideDepth;
}

/// In pixels of the buffer. For a line the place is the start of a segment, beside which the click must lie.
ChainPlace FindInView(const std::vector<SourceChain>& chains, const MPickQuery& query, Occlusion occlusion)
{
    IVEngine& engine = query.engine;
    const Vec2f clicked = engine.GetBufferToOutput().ApplyInverse(query.point).XY();
    const bool wantsSegment = query.object.As<IVLine>() != nullptr;
    ChainPlace best;
    float nearestSegment = kLargestFloat;
    for (const SourceChain& entry : chains) {
        // GetObjectToBuffer, used by the lambda below, follows this call, so it must come before
        // the first point of each chain.
        engine.SetObjectTransformFor(*entry.source.As<IVObject>());
        const auto shown = [&](int index) {
            return engine.GetObjectToBuffer().Apply(entry.chain.points[index]);
        };
        // Points and circles test every vertex. A line tests the segment from each vertex to the
        // next, which the last vertex of an open chain does not have.
        for (int i = 0; i < entry.chain.GetCount(); ++i) {
            const Vec3f a = shown(i);
            if (!wantsSegment) {
                if (const float distance = Length(a.XY() - clicked);
                    distance < best.distance && IsShown(engine, a, occlusion))
                    best = {&entry, i, distance};
            } else if (const std::optional<int> next = entry.chain.Step(i, 1)) {
                const Vec3f b = shown(*next);
                const float distance = DistancePointSegment2D(clicked, a.XY(), b.XY());
                // The nearest segment decides even when the click does not lie beside it. If one
                // at 3 pixels has its foot outside, the place is emptied and another at 5 pixels
                // is skipped here, so the line does not jump to a farther edge.
                if (distance >= nearestSegment)
                    continue;
                nearestSegment = distance;
                // The two differences point the same way only when the foot is outside the
                // segment. On a segment from 0 to 10, a foot at 12 gives 12 * 2 = 24 and is
                // refused, and a foot at 4 gives 4 * -6 = -24 and is accepted.
                const Vec2f foot = ProjectPointOnLine2D(clicked, a.XY(), b.XY());
                if (Dot(foot - a.XY(), foot - b.XY()) > 0)
                    best = {};
                else if (IsShown(engine, {foot.x, foot.y, InterpolateZAlongSegment(foot, a, b)}, occlusion))
                    best = {&entry, i, distance};
            }
        }
    }
    return best;
}

bool SnapInView(const std::vector<SourceChain>& chains, MPickQuery& query, Occlusion occlusion)
{
    const ChainPlace place = FindInView(chains, query, occlusion);
    if (place.distance >= query.distance)
        return false;
    // Dependency and distance change only after the geometry was taken, so a circle at a place
    // without an arc keeps its old suppliers and the query its distance.
    if (TakeGeometry(query.object, place)) {
        DependOn(query.object, place.chain->source);
        query.distance = place.distance;
    }
    return true;
}

/// Where several chains meet in the nearest vertex, a line takes the run that passes nearest to the click.
bool SnapInSpace(const std::vector<SourceChain>& chains, MPickQuery& query)
{
    const Vec3f clicked = query.point * kUnits;
    // Holds the places that share the smallest distance so far. With a query distance of 5 and
    // vertices at 4, 4 and 3, the two at 4 are collected, then cleared by the one at 3. Only the
    // first place has to be nearer than the query; later ones must equal or beat it.
    std::vector<ChainPlace> ties;
    for (const SourceChain& entry : chains) {
        for (int i = 0; i < entry.chain.GetCount(); ++i) {
            const float distance = Length(entry.chain.points[i] - clicked) / kUnits;
            if (!ties.empty() && distance < ties.front().distance)
                ties.clear();
            if (ties.empty() ? distance < query.distance : distance == ties.front().distance)
                ties.push_back({&entry, i, distance});
        }
    }
    if (ties.empty())
        return false;

    // Here the distance changes its meaning, from the vertex to the line through the run, and the
    // query receives this new value.
    if (query.object.As<IVLine>()) {
        for (ChainPlace& tie : ties) {
            const MPointChain::Run run = tie.chain->chain.FindStraightRun(tie.index);
            tie.distance = Length(ProjectPointOnLine3D(clicked, run.start, run.end) - clicked) / kUnits;
        }
    }
    // Among equal distances the first in the order of the chains wins.
    const ChainPlace& place = *std::ranges::min_element(ties, {}, &ChainPlace::distance);
    TakeGeometry(query.object, place);
    query.distance = place.distance;
    return true;
}

// Also serves as the test for a solid that can be fitted. FitSolid follows the result without
// checking it, so its callers ask here first.
std::optional<MeshFitKind> GetFitKind(const MDynHandle& object)
{
    if (object.As<IVPlane>())
        return MeshFitKind::Plane;
    if (object.As<IVCylinder>())
        return MeshFitKind::Cylinder;
    if (object.As<IVSphere>())
        return MeshFitKind::Sphere;
    return object.As<IVCone>() ? std::optional(MeshFitKind::Cone) : std::nullopt;
}

/// The nearest triangle of the meshes that it is shown, if nearer than the distance that it starts with.
struct NearestSurface {
    /// In millimetres.
    float distance;
    IVSTLData* mesh = nullptr;
    TriangleId triangle = kNoTriangle;

    void Consider(IVSTLData& candidate, Vec3f meshUnits)
    {
        // The point must be in the units and the coordinate system of this candidate, so the
        // caller transforms it for each mesh.
        const MClosestTriangle closest = FindClosestTriangle(candidate.GetMesh(), meshUnits.As<double>());
        // The comparison is strict: of two meshes at the same distance, the one considered first
        // stays. The mesh pointer does not own its mesh.
        if (closest.triangle != kNoTriangle && closest.distance / kUnits < distance)
            *this = {static_cast<float>(closest.distance / kUnits), &candidate, closest.triangle};
    }
};

// Both early returns come before the object is written to, so without a surface or a successful
// fit the object and the query stay as they were.
bool FitSolid(CMeshFit& fit, const NearestSurface& surface, MPickQuery& query)
{
    if (!surface.mesh)
        return false;
    fit.SetInput(surface.triangle, &surface.mesh->GetMesh());
    if (!fit.Fit(*GetFitKind(query.object)))
        return false;

    fit.CreateResultMesh(&query.object.As<IVSTLBased>()->GetMesh());
    if (auto* plane = query.object.As<IVPlane>())
        plane->SetGeometry(fit.GetPlane().point / kUnits, fit.GetPlane().normal);
    else if (auto* cylinder = query.object.As<IVCylinder>())
        cylinder->FitEndPointsToMesh(fit.GetCylinder().point / kUnits, fit.GetCylinder().axis,
                                     fit.GetCylinder().radius / kUnits);
    else if (auto* sphere = query.object.As<IVSphere>())
        sphere->SetGeometry(fit.GetSphere().centre / kUnits, fit.GetSphere().radius / kUnits);
    query.distance = surface.distance;
    return true;
}

} // namespace

bool MSectionPickList::Pick(MPickQuery& query)
{
    if (!SnapsToChains(query.object))
        return false;
    std::vector<SourceChain> chains;
    for (const MDynHandle& section : *this) {
        for (const MSectionContour& contour : section.As<IVSection>()->GetContours())
            chains.push_back({section, {contour.points, contour.closed}});
    }
    // Contours count even behind other geometry, as long as something was drawn at their pixel.
    return SnapInView(chains, query, Occlusion::Ignored);
}

bool MMeshPickList::Pick(MPickQuery& query)
{
    if (SnapsToChains(query.object)) {
        std::vector<SourceChain> chains;
        for (const MDynHandle& mesh : *this)
            AddFeatureLines(chains, mesh, mesh.As<IVSTLData>()->GetMesh());
        return SnapInView(chains, query, Occlusion::Respected);
    }
    // Unlike the chains, which are compared in x and y, a solid needs the depth of the click to
    // find its surface. A z at either extreme is taken as no depth.
    if (!GetFitKind(query.object) || std::abs(query.point.z) == kLargestFloat)
        return false;

    // For solids the query's distance is read as millimetres, where the chains above read it as
    // pixels.
    NearestSurface surface{query.distance};
    const Vec3f clicked = query.engine.GetBufferToOutput().ApplyInverse(query.point);
    for (const MDynHandle& mesh : *this) {
        // Each mesh can have its own transform, so the click is carried back into every mesh
        // separately, after the engine was switched to it.
        query.engine.SetObjectTransformFor(*mesh.As<IVObject>());
        surface.Consider(*mesh.As<IVSTLData>(), query.engine.GetObjectToBuffer().ApplyInverse(clicked));
    }
    constexpr int kLeastVertices = 20;
    CMeshFit fit;
    // SnapToObject does not set this and works with the default of CMeshFit.
    fit.SetMinimumPoints(kLeastVertices);
    if (!FitSolid(fit, surface, query))
        return false;

    // FitSolid has succeeded, so surface.mesh is not null from here on.
    DependOn(query.object, surface.mesh->MakeHandle());
    // The mesh's axis counts in mesh units, and the solid's in millimetres.
    auto& solid = *query.object.As<IVSTLBased>();
    solid.CopyAxisFrom(*surface.mesh);
    if (IVAxisOrient* axis = solid.GetAxisOrient())
        axis->SetScale({1, 1, 1});
    return true;
}

bool SnapToObject(const MPickList& solids, MPickQuery& query)
{
    if (SnapsToChains(query.object)) {
        std::vector<SourceChain> chains;
        for (const MDynHandle& solid : solids)
            AddFeatureLines(chains, solid, solid.As<IVSTLBased>()->GetMesh());
        return SnapInSpace(chains, query);
    }
    // The emptiness test also protects the calls of front() below.
    if (solids.empty() || !query.object.As<IVSTLBased>())
        return false;

    NearestSurface surface{query.distance};
    // A solid of a kind that is not fitted is exchanged instead: query.object becomes the first
    // solid of the list, provided its surface is nearer than the query's distance. The other
    // solids are not searched.
    if (!GetFitKind(query.object)) {
        surface.Consider(solids.front().As<IVSTLBased>()->GetMeshObject(), query.point * kUnits);
        if (surface.mesh) {
            query.object = solids.front();
            query.distance = surface.distance;
        }
        return surface.mesh != nullptr;
    }
    for (const MDynHandle& solid : solids)
        surface.Consider(solid.As<IVSTLBased>()->GetMeshObject(), query.point * kUnits);
    CMeshFit fit;
    return FitSolid(fit, surface, query);
}
