#include "cad/CCadDocument.h"
#include "core/feedback/MProgressMonitor.h"
#include "fitting/freeform/NurbsFits.h"
#include "fitting/models/CCircle3.h"
#include "fitting/models/CCylinder.h"
#include "fitting/models/CLine3.h"
#include "fitting/models/CPlane.h"
#include "fitting/models/CSphere.h"
#include "scene/objects/curves/IVCircle.h"
#include "scene/objects/curves/IVLine.h"
#include "scene/objects/freeform/IVNurbsCurve.h"
#include "scene/objects/freeform/IVNurbsSurface.h"
#include "scene/objects/solids/IVCylinder.h"
#include "scene/objects/solids/IVPlane.h"
#include "scene/objects/solids/IVSphere.h"
#include "scene/polylines/MLayerdBaseGlobal.h"

namespace {

constexpr float kSurfaceAccuracy = 0.01f;

MPolylinePoints<double> TakePoints(MLayerdBaseGlobal* database, int set)
{
    if (!database || !database->IsSetUsed(set))
        return {};
    database->SetActiveSet(set);
    return database->GetActiveSetPoints();
}

template <class Model>
std::optional<Model> FitModel(const MPolylinePoints<double>& polylines)
{
    CPointList list;
    for (const Vec3d& point : polylines.points)
        list.Add(point);
    Model model;
    return model.Fit(list, kDefaultFitTolerance) == kFitFailed ? std::nullopt : std::optional(model);
}

/// The points came in millimetres along the database's axes. Placing an object also samples or meshes it.
MRefHandle<IVObject> Place(MRefHandle<IVObject> object, const MLayerdBaseGlobal& database)
{
    IVAxisOrient axis;
    if (const IVAxisOrient* own = database.GetAxisOrient())
        axis.Copy(*own);
    axis.SetScale({1, 1, 1});
    object->SetAxis(axis);
    return object;
}

} // namespace

MRefHandle<IVObject> CCadDocument::FitLine(int set) const
{
    MLayerdBaseGlobal* database = GetPolylineDatabase();
    const auto fit = FitModel<CLine3>(TakePoints(database, set));
    const auto ends = fit ? database->GetSetCorners(fit->GetPoint(), fit->GetDirection(), set) : std::nullopt;
    if (!ends)
        return {};
    const auto line = MakeRef<IVLine>();
    line->SetStart(ends->nearest.As<float>());
    line->SetEnd(ends->farthest.As<float>());
    return Place(line, *database);
}

MRefHandle<IVObject> CCadDocument::FitSphere(int set) const
{
    const auto fit = FitModel<CSphere>(TakePoints(GetPolylineDatabase(), set));
    if (!fit)
        return {};
    const auto sphere = MakeRef<IVSphere>();
    sphere->SetGeometry(fit->GetCentre().As<float>(), static_cast<float>(fit->GetRadius()));
    return Place(sphere, *GetPolylineDatabase());
}

MRefHandle<IVObject> CCadDocument::FitPlane(int set) const
{
    const auto fit = FitModel<CPlane>(TakePoints(GetPolylineDatabase(), set));
    if (!fit)
        return {};
    const auto plane = MakeRef<IVPlane>();
    plane->SetGeometry(fit->GetPoint().As<float>(), fit->GetNormal().As<float>());
    return Place(plane, *GetPolylineDatabase());
}

MRefHandle<IVObject> CCadDocument::FitCylinder(int set) const
{
    MLayerdBaseGlobal* database = GetPolylineDatabase();
    const auto fit = FitModel<CCylinder>(TakePoints(database, set));
    const auto ends = fit ? database->GetSetCorners(fit->GetPoint(), fit->GetAxis(), set) : std::nullopt;
    if (!ends)
        return {};
    const auto cylinder = MakeRef<IVCylinder>();
    cylinder->SetGeometry(ends->nearest.As<float>(), ends->farthest.As<float>(),
                          static_cast<float>(fit->GetRadius()));
    return Place(cylinder, *database);
}

MRefHandle<IVObject> CCadDocument::FitCircle(int set, int layer) const
{
    MLayerdBaseGlobal* database = GetPolylineDatabase();
    if (!database || !database->IsSetUsed(set))
        return {};
    database->SetActiveSet(set);
    const auto fit =
        FitModel<CCircle3>(database->GetActiveSetLayerPoints(layer).value_or(MPolylinePoints<double>{}));
    if (!fit)
        return {};
    const auto circle = MakeRef<IVCircle>();
    circle->SetGeometry(fit->GetCentre().As<float>(), fit->GetNormal().As<float>(),
                        static_cast<float>(fit->GetRadius()));
    return Place(circle, *database);
}

std::vector<MRefHandle<IVObject>> CCadDocument::FitCurves(const NurbsCurveData& request, int set) const
{
    const MProgressTask task("Fit");
    const MPolylinePoints<double> polylines = TakePoints(GetPolylineDatabase(), set);
    const MProgressPass pass(0, static_cast<double>(polylines.counts.size()), "Curves");

    std::vector<MRefHandle<IVObject>> curves;
    std::span<const Vec3d> rest = polylines.points;
    for (const int count : polylines.counts) {
        NurbsCurveData definition = request;
        if (!FitCurveFromPoints(rest.first(count), definition))
            return {};
        const auto curve = MakeRef<IVNurbsCurve>();
        curve->SetCurve(std::move(definition));
        curves.push_back(Place(curve, *GetPolylineDatabase()));
        rest = rest.subspan(count);
        pass.Step();
    }
    return curves;
}

MRefHandle<IVObject> CCadDocument::FitSurface(const NurbsSurfaceData& request, int set) const
{
    const MProgressTask task("Surface Fit");
    const MPolylinePoints<double> polylines = TakePoints(GetPolylineDatabase(), set);
    NurbsSurfaceData definition = request;
    if (!FitSurfaceFromSections(polylines.counts, polylines.points, definition))
        return {};
    const auto surface = MakeRef<IVNurbsSurface>();
    Place(surface, *GetPolylineDatabase());
    surface->SetSurface(std::move(definition));
    surface->Rebuild(kSurfaceAccuracy);
    return surface;
}
