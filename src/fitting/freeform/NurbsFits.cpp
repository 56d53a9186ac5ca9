/*
 * Fits free-form curves and surfaces to points with the NURBS library. Each request is checked
 * first; then RunFit() sizes the arrays of a copy and lets the library fill them, so the caller's
 * target changes only on success. A surface takes two passes: a curve along each section, then
 * curves across through control points of equal index. The control points of the second pass,
 * reordered, become the surface's net.
 */
#include "fitting/freeform/NurbsFits.h"

#include "core/feedback/MProgressMonitor.h"
#include "core/feedback/Messages.h"
#include "fitting/freeform/LibraryForm.h"

#include <numeric>

namespace {

// Limit for points times control points. A request that reaches it is refused before the fit, and
// the library gets the same number in its limits.
constexpr int kWorkLimit = 2097152;
/// Centripetal parameters, which follow sharp bends better than chord lengths do.
constexpr int kExponentPercent = 50;
/// Marks the curve fits of a surface; the library does not look at it.
constexpr int kSurfaceFitTag = 14;

bool CanFit(const NurbsCurveData& curve, int64_t pointCount)
{
    return WhyCurveCannotFit(curve, pointCount).empty();
}

/// The request with its arrays filled in; nothing, after a message, when the library fails.
std::optional<NurbsCurveData> RunFit(NurbsCurveData curve, std::span<const Vec3d> points)
{
    // The library takes the points as one flat run of x, y, z.
    std::vector<double> coordinates;
    coordinates.reserve(3 * points.size());
    for (const Vec3d& point : points)
        coordinates.insert(coordinates.end(), {point.x, point.y, point.z});

    // The library writes through the pointers in the record below, so both arrays need their full
    // size before the record is built. Resizing them afterwards could leave it with dangling
    // pointers.
    curve.knots.resize(curve.n_ctrl + curve.order);
    curve.ctrl.resize(static_cast<size_t>(curve.n_ctrl) * kControlPointSize);
    NURBS_CURVE record{curve.order, curve.n_ctrl, curve.knots.data(),
                       curve.u_min, curve.u_max,  curve.ctrl.data()};
    NURBS_FIT_PARAMS params{.aux_a = curve.aux_a,
                            .param_exponent = kExponentPercent,
                            .aux_b = curve.aux_b,
                            .close_status = static_cast<int>(curve.close_status)};
    NURBS_FIT_LIMITS limits{.work_limit = kWorkLimit};

    const int status =
        spd_create_curve(static_cast<int>(points.size()), coordinates.data(), &params, &record, &limits);
    if (const char* message = nullptr; NURBS_ERROR_HANDLING(&message, status)) {
        Warnf("%s", message);
        return std::nullopt;
    }
    // Only the arrays carry the result back. The order, count and range are those of the request,
    // since the fields of the local record are not read again.
    return curve;
}

/// One curve for each section; none when a fit fails.
std::vector<NurbsCurveData> FitAlongSections(const NurbsCurveData& request, std::span<const int> sectionSizes,
                                             std::span<const Vec3d> points)
{
    const MProgressPass pass(0, static_cast<double>(sectionSizes.size()), "Surface fit pass 1");
    std::vector<NurbsCurveData> sections;
    for (const int size : sectionSizes) {
        pass.SetPosition(static_cast<double>(sections.size()));
        // Needs at least this many points left in the span; FitSurfaceFromSections() has compared
        // the sum of the sizes with the point count beforehand.
        std::optional<NurbsCurveData> section = RunFit(request, points.first(size));
        if (!section)
            return {};
        sections.push_back(std::move(*section));
        // Moves on to the next section: sizes 5 and 7 take points 0 to 4 and then 5 to 11.
        points = points.subspan(size);
    }
    return sections;
}

/// One curve through each column of the sections' control points; none when a fit fails.
std::vector<NurbsCurveData> FitAcrossSections(const NurbsCurveData& request,
                                              std::span<const NurbsCurveData> sections)
{
    // Any section would do, as all come from one request and share its count. There must be at
    // least one, which the check of the request across the sections ensures.
    const int columnCount = sections.front().n_ctrl;
    const MProgressPass pass(0, columnCount, "Surface fit pass 2");
    std::vector<NurbsCurveData> columns;
    for (int i = 0; i < columnCount; ++i) {
        pass.SetPosition(i);
        std::vector<Vec3d> points;
        // Collects control point i of every section, one point per section in their order. Only x,
        // y and z are taken; the weight in the fourth double stays behind.
        for (const NurbsCurveData& section : sections)
            points.push_back(VectorAt(section.ctrl, static_cast<size_t>(i) * kControlPointSize));
        std::optional<NurbsCurveData> column = RunFit(request, points);
        if (!column)
            return {};
        columns.push_back(std::move(*column));
    }
    return columns;
}

// Turns the columns into the surface's order, in which v runs fastest. The outer loop steps
// through the control points of a column (u), the inner one through the columns (v). Two columns
// of three control points give point 0 of both columns, then point 1 of both, then point 2: 24
// doubles. All columns must have arrays of the same size.
std::vector<double> WeaveControlNet(std::span<const NurbsCurveData> columns)
{
    std::vector<double> net;
    for (size_t offset = 0; offset < columns.front().ctrl.size(); offset += kControlPointSize) {
        for (const NurbsCurveData& column : columns)
            net.insert(net.end(), &column.ctrl[offset], &column.ctrl[offset] + kControlPointSize);
    }
    return net;
}

} // namespace

// The tests run from the cheapest facts to the combined ones, and the first that fails gives the
// message. The order is bounded before it is used to work out the fewest control points.
std::string WhyCurveCannotFit(const NurbsCurveData& curve, int64_t pointCount)
{
    if (curve.close_status < CloseStatus::Open || curve.close_status > CloseStatus::OpenUnclamped)
        return "The curve is neither open nor closed.";
    // The library would put another order in its place, for which the arrays are not sized.
    if (curve.order < NURBS_LOWEST_FIT_ORDER || curve.order > NURBS_HIGHEST_FIT_ORDER)
        return Sprintf("The order must lie between %d and %d.", NURBS_LOWEST_FIT_ORDER,
                       NURBS_HIGHEST_FIT_ORDER);
    const bool closed = curve.close_status == CloseStatus::Closed;
    // A closed curve repeats order - 1 of its control points, and as many as the order must remain
    // distinct. Order 4 needs 7: 3 repeats and 4 of its own.
    const int fewest = closed ? 2 * curve.order - 1 : curve.order;
    if (curve.n_ctrl < fewest)
        return Sprintf("A%s curve of order %d needs at least %d control points.",
                       closed ? " closed" : "n open", curve.order, fewest);
    if (curve.n_ctrl > pointCount)
        return Sprintf("%lld points cannot carry %d control points.", static_cast<long long>(pointCount),
                       curve.n_ctrl);
    // The 64-bit point count widens the product, so it cannot overflow an int. 1024 control points
    // pass with 2047 points, but with 2048 they reach the limit and are refused.
    if (curve.n_ctrl * pointCount >= kWorkLimit)
        return Sprintf("%lld points with %d control points are more than the fit can take.",
                       static_cast<long long>(pointCount), curve.n_ctrl);
    return {};
}

// Each section gives a single point to each curve across, so the number of sections limits the
// control points in u. In v every section must carry the whole request by itself, and the first
// that cannot is named, counted from one.
std::string WhySurfaceCannotFit(const NurbsSurfaceData& surface, std::span<const int> sectionSizes)
{
    if (sectionSizes.empty())
        return "The polyline set holds no points.";
    const NurbsCurveData across{
        .close_status = surface.close_status_u, .order = surface.order_u, .n_ctrl = surface.n_ctrl_u};
    if (std::string reason = WhyCurveCannotFit(across, std::ssize(sectionSizes)); !reason.empty())
        return Sprintf("Across the %zu polylines: %s", sectionSizes.size(), reason.c_str());
    const NurbsCurveData along{
        .close_status = surface.close_status_v, .order = surface.order_v, .n_ctrl = surface.n_ctrl_v};
    for (size_t section = 0; section < sectionSizes.size(); ++section) {
        if (std::string reason = WhyCurveCannotFit(along, sectionSizes[section]); !reason.empty())
            return Sprintf("Along polyline %zu: %s", section + 1, reason.c_str());
    }
    return {};
}

bool FitCurveFromPoints(std::span<const Vec3d> points, NurbsCurveData& curve)
{
    if (!CanFit(curve, std::ssize(points)))
        return false;
    std::optional<NurbsCurveData> fitted = RunFit(curve, points);
    if (fitted)
        curve = std::move(*fitted);
    // Still true after the move above, which empties the curve inside the optional but not the
    // optional itself.
    return fitted.has_value();
}

bool FitSurfaceFromSections(std::span<const int> sectionSizes, std::span<const Vec3d> points,
                            NurbsSurfaceData& surface)
{
    // The values fill the fields of NurbsCurveData in their declared order, so reordering those
    // fields would silently change both requests.
    const NurbsCurveData along{kSurfaceFitTag, surface.aux_c, surface.close_status_v, surface.order_v,
                               surface.n_ctrl_v};
    const NurbsCurveData across{kSurfaceFitTag, surface.aux_b, surface.close_status_u, surface.order_u,
                                surface.n_ctrl_u};
    // Guards the slicing in the first pass. Passing CanFit() also rules out sizes of zero or less,
    // and the sum is built in 64 bits. Points beyond the sum are allowed and take no part in the
    // fit.
    if (!CanFit(across, std::ssize(sectionSizes))
        || !std::ranges::all_of(sectionSizes, [&](int size) { return CanFit(along, size); })
        || std::accumulate(sectionSizes.begin(), sectionSizes.end(), int64_t{0}) > std::ssize(points))
        return false;

    // Both passes work on local curves; the surface is written only after the second has
    // succeeded.
    const std::vector<NurbsCurveData> sections = FitAlongSections(along, sectionSizes, points);
    if (sections.empty())
        return false;
    const std::vector<NurbsCurveData> columns = FitAcrossSections(across, sections);
    if (columns.empty())
        return false;

    // Uniform knots depend on the request alone, so all curves of a pass have the same.
    surface.knots_u = columns.front().knots;
    surface.knots_v = sections.front().knots;
    surface.ctrl = WeaveControlNet(columns);
    return true;
}
