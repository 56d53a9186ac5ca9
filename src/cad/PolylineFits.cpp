/*
 * Fits lines, spheres, planes, cylinders, circles and free-form shapes to the points of a polyline
 * set. Most fits take the points from the database, fit a model, turn it into a scene object and
 * place that along the database's axes. The helpers return nothing on failure and leave the reason
 * in `why`, so the callers only pass the empty result on. The methods are const, yet they change
 * the active set of the database.
 */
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

// A missing database and an unused set both give no points, which the callers report as an empty
// set. The active set then stays as it was.
MPolylinePoints<double> TakePoints(MLayerdBaseGlobal* database, int set)
{
    if (!database || !database->IsSetUsed(set))
        return {};
    database->SetActiveSet(set);
    return database->GetActiveSetPoints();
}

void Explain(std::string* why, std::string reason)
{
    if (why)
        *why = std::move(reason);
}

// Refuses an empty set, then one with too few points, then one whose fit fails, each with its own
// reason. The shape's name is used only in these texts.
template <class Model>
std::optional<Model> FitModel(const MPolylinePoints<double>& polylines, const char* shape, std::string* why)
{
    Model model;
    const size_t count = polylines.points.size();
    if (count == 0) {
        Explain(why, "The polyline set holds no points.");
        return std::nullopt;
    }
    // The model's parameter count is the least number of points: a model with 4 parameters refuses
    // a set of 3 before the fit is tried.
    if (count < static_cast<size_t>(model.ParameterCount())) {
        Explain(why, Sprintf("A %s needs at least %d points, and the polyline set holds %zu.", shape,
                             model.ParameterCount(), count));
        return std::nullopt;
    }
    CPointList list;
    for (const Vec3d& point : polylines.points)
        list.Add(point);
    // Any result other than kFitFailed counts as a fit.
    if (model.Fit(list, kDefaultFitTolerance) == kFitFailed) {
        Explain(why,
                Sprintf("The %zu points of the polyline set do not determine a %s: they may lie too close "
                        "together or on a line.",
                        count, shape));
        return std::nullopt;
    }
    return model;
}

/// The ends of a fitted axis at the box of the set; nothing, with the reason, when the box has no extent.
std::optional<MLayerdBaseGlobal::Ends> AxisEnds(const MLayerdBaseGlobal& database, Vec3d point,
                                                Vec3d direction, int set, std::string* why)
{
    auto ends = database.GetSetCorners(point, direction, set);
    if (!ends)
        Explain(why, "The polyline set has no extent along the fitted axis.");
    return ends;
}

/// The points came in millimetres along the database's axes. Placing an object also samples or meshes it.
MRefHandle<IVObject> Place(MRefHandle<IVObject> object, const MLayerdBaseGlobal& database)
{
    // The axes are copied, so resetting the scale leaves the database's own untouched. The points
    // are already in millimetres, and a scale left in the copy would be applied to them a second
    // time. Without axes in the database, the default ones are used.
    IVAxisOrient axis;
    if (const IVAxisOrient* own = database.GetAxisOrient())
        axis.Copy(*own);
    axis.SetScale({1, 1, 1});
    object->SetAxis(axis);
    return object;
}

} // namespace

MRefHandle<IVObject> CCadDocument::FitLine(int set, std::string* why) const
{
    MLayerdBaseGlobal* database = GetPolylineDatabase();
    const auto fit = FitModel<CLine3>(TakePoints(database, set), "line", why);
    // The database is dereferenced only after a successful fit, which needs points and so a
    // database. When the fit failed, AxisEnds is not called and the reason from FitModel stays.
    const auto ends =
        fit ? AxisEnds(*database, fit->GetPoint(), fit->GetDirection(), set, why) : std::nullopt;
    if (!ends)
        return {};
    const auto line = MakeRef<IVLine>();
    // The fitted line has no ends of its own, so it is cut where it meets the box of the set.
    line->SetStart(ends->nearest.As<float>());
    line->SetEnd(ends->farthest.As<float>());
    return Place(line, *database);
}

MRefHandle<IVObject> CCadDocument::FitSphere(int set, std::string* why) const
{
    const auto fit = FitModel<CSphere>(TakePoints(GetPolylineDatabase(), set), "sphere", why);
    if (!fit)
        return {};
    const auto sphere = MakeRef<IVSphere>();
    sphere->SetGeometry(fit->GetCentre().As<float>(), static_cast<float>(fit->GetRadius()));
    // A fit exists only if points were found, so the database cannot be null here.
    return Place(sphere, *GetPolylineDatabase());
}

MRefHandle<IVObject> CCadDocument::FitPlane(int set, std::string* why) const
{
    const auto fit = FitModel<CPlane>(TakePoints(GetPolylineDatabase(), set), "plane", why);
    if (!fit)
        return {};
    const auto plane = MakeRef<IVPlane>();
    plane->SetGeometry(fit->GetPoint().As<float>(), fit->GetNormal().As<float>());
    return Place(plane, *GetPolylineDatabase());
}

MRefHandle<IVObject> CCadDocument::FitCylinder(int set, std::string* why) const
{
    MLayerdBaseGlobal* database = GetPolylineDatabase();
    const auto fit = FitModel<CCylinder>(TakePoints(database, set), "cylinder", why);
    const auto ends = fit ? AxisEnds(*database, fit->GetPoint(), fit->GetAxis(), set, why) : std::nullopt;
    if (!ends)
        return {};
    const auto cylinder = MakeRef<IVCylinder>();
    // The fit gives the axis and the radius, and the box of the set gives the length.
    cylinder->SetGeometry(ends->nearest.As<float>(), ends->farthest.As<float>(),
                          static_cast<float>(fit->GetRadius()));
    return Place(cylinder, *database);
}

MRefHandle<IVObject> CCadDocument::FitCircle(int set, int layer, std::string* why) const
{
    MLayerdBaseGlobal* database = GetPolylineDatabase();
    // TakePoints would return every layer, so its test for a usable set is repeated here before
    // one layer is taken.
    if (!database || !database->IsSetUsed(set)) {
        Explain(why, "The polyline set holds no points.");
        return {};
    }
    database->SetActiveSet(set);
    const auto points = database->GetActiveSetLayerPoints(layer);
    // No polyline in the layer has its own message, so the user can tell a wrong slice from an
    // empty set.
    if (!points) {
        Explain(why, "The polyline set has no polyline in the slice that the view shows.");
        return {};
    }
    const auto fit = FitModel<CCircle3>(*points, "circle", why);
    if (!fit)
        return {};
    const auto circle = MakeRef<IVCircle>();
    circle->SetGeometry(fit->GetCentre().As<float>(), fit->GetNormal().As<float>(),
                        static_cast<float>(fit->GetRadius()));
    return Place(circle, *database);
}

std::vector<MRefHandle<IVObject>> CCadDocument::FitCurves(const NurbsCurveData& request, int set,
                                                          std::string* why) const
{
    const MProgressTask task("Fit");
    const MPolylinePoints<double> polylines = TakePoints(GetPolylineDatabase(), set);
    if (polylines.counts.empty()) {
        Explain(why, "The polyline set holds no points.");
        return {};
    }
    const MProgressPass pass(0, static_cast<double>(polylines.counts.size()), "Curves");

    std::vector<MRefHandle<IVObject>> curves;
    // The points of all polylines lie in one row, and the counts divide it. With counts 4 and 6,
    // the first fit gets points 1 to 4, and `rest` then starts at point 5. The counts must not add
    // up to more than the number of points.
    std::span<const Vec3d> rest = polylines.points;
    for (const int count : polylines.counts) {
        // The fit writes its result into the definition, so each polyline starts from a new copy
        // of the request.
        NurbsCurveData definition = request;
        if (!FitCurveFromPoints(rest.first(count), definition)) {
            // An error of the fit itself has been shown already.
            const std::string reason = WhyCurveCannotFit(request, count);
            // The number is counted from one: after two fitted curves, the message names polyline
            // 3.
            Explain(why, Sprintf("Polyline %zu of the set could not be fitted.%s%s", curves.size() + 1,
                                 reason.empty() ? "" : " ", reason.c_str()));
            // The curves made so far are dropped with the vector, and the caller never gets part
            // of a set.
            return {};
        }
        const auto curve = MakeRef<IVNurbsCurve>();
        // The curve is set before it is placed, since placing samples it.
        curve->SetCurve(std::move(definition));
        curves.push_back(Place(curve, *GetPolylineDatabase()));
        rest = rest.subspan(count);
        pass.Step();
    }
    return curves;
}

MRefHandle<IVObject> CCadDocument::FitSurface(const NurbsSurfaceData& request, int set,
                                              std::string* why) const
{
    const MProgressTask task("Surface Fit");
    const MPolylinePoints<double> polylines = TakePoints(GetPolylineDatabase(), set);
    NurbsSurfaceData definition = request;
    // All polylines go into one surface, each as a section, and the counts tell where each section
    // ends among the points.
    if (!FitSurfaceFromSections(polylines.counts, polylines.points, definition)) {
        const std::string reason = WhySurfaceCannotFit(request, polylines.counts);
        // When the request and the counts give no reason, a general message is used, so `why` is
        // never left empty.
        Explain(why, reason.empty() ? "The fit of the surface through the polylines failed." : reason);
        return {};
    }
    const auto surface = MakeRef<IVNurbsSurface>();
    // Here the object is placed while it still has no shape. Rebuild comes last because it needs
    // the definition, and it meshes the surface to the accuracy chosen for fits. Place returns the
    // same object, so its result can be ignored.
    Place(surface, *GetPolylineDatabase());
    surface->SetSurface(std::move(definition));
    surface->Rebuild(kSurfaceAccuracy);
    return surface;
}
