/*
 * Turns finished series of clicks into scene objects, and fits a chosen shape to the surface
 * around a single click. Each Build relies on the click count given to its constructor for the
 * indices that it reads. The circle, plane, sphere and freeform curve come back empty when the
 * points do not determine them, and the sequence tool then delivers nothing. MFixtureMarkTool
 * sends a notice of its own in place of the usual announcement, and MSurfaceFitTool searches the
 * document that it was attached to.
 */
#include "views/tools/shapes/ShapeTools.h"

#include "cad/fixture/FixtureObjects.h"
#include "controls/Icons.h"
#include "core/feedback/Messages.h"
#include "core/geometry/Segments.h"
#include "core/geometry/Triangles.h"
#include "core/notices/MUpdateInfo.h"
#include "fitting/freeform/NurbsFits.h"
#include "fitting/models/CSphere.h"
#include "project/CPeloryNTDoc.h"
#include "scene/engine/IVEngine.h"
#include "scene/objects/IVPoint.h"
#include "scene/objects/curves/IVCircle.h"
#include "scene/objects/curves/IVLine.h"
#include "scene/objects/freeform/IVNurbsCurve.h"
#include "scene/objects/solids/IVCone.h"
#include "scene/objects/solids/IVPlane.h"

namespace {

/// From the line through the first two points.
float DistanceFromAxis(std::span<const Vec3f> points, int index)
{
    return Length(points[index] - ProjectPointOnLine3D(points[index], points[0], points[1]));
}

/// Nothing for points on one line. Clicks are rounded to floats, so that is not asked exactly.
std::optional<MCentroidNormal> SpanPlane(std::span<const Vec3f> points)
{
    constexpr float kLeastWidth = 1e-3f;
    // Equal first points give no axis to measure from, so they are ruled out before the distance
    // is taken. With (0, 0, 0), (10, 0, 0) and (5, 0.0005, 0) the distance is 0.0005, below the
    // least width, and there is no plane.
    if (points[0] == points[1] || DistanceFromAxis(points, 2) < kLeastWidth)
        return std::nullopt;
    return TriangleCentroidNormal(points[0], points[1], points[2]);
}

} // namespace

MRefHandle<IVObject> IVPointCreateTool::Build(std::span<const Vec3f> points) const
{
    const auto point = MakeRef<IVPoint>();
    point->SetPosition(points[0]);
    return point;
}

MRefHandle<IVObject> IVLineCreateTool::Build(std::span<const Vec3f> points) const
{
    const auto line = MakeRef<IVLine>();
    line->SetStart(points[0]);
    line->SetEnd(points[1]);
    return line;
}

MRefHandle<IVObject> IVCircleCreateTool::Build(std::span<const Vec3f> points) const
{
    const std::optional<MCentroidNormal> plane = SpanPlane(points);
    if (!plane)
        return {};
    // Three points on one line have no circle through them, so this must stay behind the check
    // above.
    const auto [centre, radius] = CircleThroughThreePoints(points[0], points[1], points[2]);
    const auto circle = MakeRef<IVCircle>();
    circle->SetGeometry(centre, plane->normal, radius);
    return circle;
}

MRefHandle<IVObject> IVPlaneCreateTool::Build(std::span<const Vec3f> points) const
{
    const std::optional<MCentroidNormal> spanned = SpanPlane(points);
    if (!spanned)
        return {};
    const auto plane = MakeRef<IVPlane>();
    plane->SetGeometry(spanned->centroid, spanned->normal);
    return plane;
}

MRefHandle<IVObject> IVSphereCreateTool::Build(std::span<const Vec3f> points) const
{
    const MWaitCursor wait;
    CPointList list;
    for (const Vec3f point : points)
        list.Add(point.As<double>());
    CSphere fit;
    if (fit.Fit(list, kDefaultFitTolerance) == kFitFailed)
        return {};
    const auto sphere = MakeRef<IVSphere>();
    sphere->SetGeometry(fit.GetCentre().As<float>(), static_cast<float>(fit.GetRadius()));
    return sphere;
}

MRefHandle<IVObject> IVCylinderCreateTool::Build(std::span<const Vec3f> points) const
{
    const auto cylinder = MakeRef<IVCylinder>();
    // The third point gives only the radius; how far along the axis it lies does not matter. With
    // the ends (0, 0, 0) and (0, 0, 10), a click at (3, 4, 7) makes the radius 5.
    cylinder->SetGeometry(points[0], points[1], DistanceFromAxis(points, 2));
    return cylinder;
}

MRefHandle<IVObject> IVConeCreateTool::Build(std::span<const Vec3f> points) const
{
    const auto cone = MakeRef<IVCone>();
    // The third point belongs to the first end and the fourth to the second. On an axis from (0,
    // 0, 0) to (0, 0, 10), clicks at (3, 4, 2) and (0, 2, 9) give the radii 5 and 2.
    cone->SetGeometry({points[0], DistanceFromAxis(points, 2)}, {points[1], DistanceFromAxis(points, 3)});
    return cone;
}

MRefHandle<IVObject> IVNurbsCurveCreateTool::Build(std::span<const Vec3f> points) const
{
    const auto count = static_cast<int32_t>(points.size());
    // As many control points as clicks. The order is 2 for two points and 3 from three points on,
    // since it may not exceed the number of control points.
    NurbsCurveData definition{.order = std::min(count, 3), .n_ctrl = count};
    std::vector<Vec3d> exact;
    for (const Vec3f point : points)
        exact.push_back(point.As<double>());
    if (count == 2) {
        // The fit needs three points, and two make a straight line anyway.
        definition.knots = {0, 0, 1, 1};
        // Four numbers to a control point, the last being its weight. Two control points of order
        // 2 need 2 + 2 = 4 knots.
        definition.ctrl = {exact[0].x, exact[0].y, exact[0].z, 1, exact[1].x, exact[1].y, exact[1].z, 1};
    } else if (!FitCurveFromPoints(exact, definition)) {
        return {};
    }
    const auto curve = MakeRef<IVNurbsCurve>();
    curve->SetCurve(std::move(definition));
    return curve;
}

MRefHandle<IVObject> MFixtureMarkTool::Build(std::span<const Vec3f> points) const
{
    return IVSphereQvd::CreateMark(ToolsOfAllPanes().fixtureMarkKind, ToolsOfAllPanes().fixtureMarkNumber,
                                   points[0]);
}

void MFixtureMarkTool::Deliver(IVEngine& engine, IVObject& object) const
{
    SwitchTo(engine, MouseToolId::Selection);
    const MRefHandle<IVPar> par = object.CreateDefaultPar();
    // The kind chosen for the mark also indexes the table that gives the sub code, so it has to be
    // a valid index there.
    MUpdateInfo(engine.GetSender(), engine.GetTarget(), NoticeCode::ObjectAdded)
        .SetSubCode(kFixturePoints[ToolsOfAllPanes().fixtureMarkKind].subCode)
        .SetParamObject(0, &object)
        .SetParamObject(1, par.Get())
        .Send();
}

void MSurfaceFitTool::AttachDocument(CPeloryNTDoc& document)
{
    MCreateTool::AttachDocument(document);
    m_document = &document;
}

void MSurfaceFitTool::OnLButtonUp(const MMouseEvent& event)
{
    constexpr float kReach = 1;
    MDynHandle created;
    // OnLButtonDown takes no press while no class is chosen, so the pointer is expected to be set
    // here.
    created.CreateByClass(*ToolsOfAllPanes().surfaceFitClass);
    // Both handles start on the same new object. If the search puts another one into `picked`, the
    // comparison below notices.
    MDynHandle picked = created;
    const auto pick = [&] {
        const MWaitCursor wait;
        return m_document->GetCadDocument().PickNearest(event.engine, picked, ToWorld(event), kReach);
    };
    // Over the background the search is not run at all, and the user gets the same message as for
    // a search without result.
    if (!event.HasDepth() || !pick()) {
        Informf("Didn't find any object to start search");
    } else if (picked == created) {
        // Otherwise the click was on just such an object, which the project has already.
        created.As<IVObject>()->SetAxis(GetAxis());
        Announce(event.engine, *created.As<IVObject>());
    }
}
