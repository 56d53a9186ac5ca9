/*
 * Fits a curve with unit weights to measured points in space by least squares. Unusable settings
 * are first replaced in the caller's structures; then each point gets a parameter, the knots are
 * loaded, and the basis functions at each parameter form one row of a linear system whose solution
 * is the control points. Open and closed curves share this path and differ in the number of
 * unknowns and the band given to the solver. Warnings about replaced settings are returned only
 * when the fit succeeds.
 */
#include "nurbs/KnotVector.h"
#include "nurbs/LeastSquares.h"
#include "nurbs/WeightedPoint.h"
#include "nurbs/WorkArray.h"

#include <algorithm>

namespace {

constexpr int kDimensions = 3;
constexpr int kDefaultExponent = 50;
constexpr int kDefaultOrder = 4;
constexpr int kMostControlPoints = 2000;
constexpr int kWorkPerPoint = 10;

struct MeasuredPoints {
    const double* values;
    int count;

    double operator()(int index, int axis) const
    {
        return values[static_cast<size_t>(index) * kDimensions + axis];
    }
};

void AdjustControlPointCount(NURBS_CURVE& curve, int pointCount, int workLimit)
{
    // Without a usable count, half the points are taken, but no fewer than 4. For 6 points that is
    // max(3, 4) = 4; for 3 points the next step cuts it to 3, and the order follows.
    if (curve.n_ctrl < 1) {
        curve.order = kDefaultOrder;
        curve.n_ctrl = std::max(pointCount / 2, kDefaultOrder);
    }
    curve.n_ctrl = std::min({curve.n_ctrl, pointCount, workLimit / pointCount});
    curve.order = std::min(curve.order, curve.n_ctrl);
}

/// Replaces unusable settings. Returns an error, or the warnings.
int ValidateFitInput(MeasuredPoints points, NURBS_FIT_PARAMS& params, NURBS_CURVE& curve, int workLimit)
{
    // This comes first because later steps divide by the point count and read the last parameter,
    // so there must be a point.
    if (!points.values || points.count < 1 || points.count > workLimit / kWorkPerPoint)
        return NURBS_POINT_ERROR;

    int warnings = 0;
    const auto confine = [&](int& setting, int lowest, int highest, int fallback, int warning) {
        if (setting < lowest || setting > highest) {
            setting = fallback;
            warnings |= warning;
        }
    };
    confine(params.param_exponent, 0, 100, kDefaultExponent, NURBS_EXPONENT_WARNING);
    confine(params.close_status, NURBS_OPEN, NURBS_OPEN_UNCLAMPED, NURBS_OPEN, NURBS_CLOSE_U_WARNING);
    // The order must be settled before the control point count is compared with it.
    confine(curve.order, NURBS_LOWEST_FIT_ORDER, NURBS_HIGHEST_FIT_ORDER, kDefaultOrder,
            NURBS_ORDER_U_WARNING);

    // The last two bounds together also keep the count within the root of the work limit.
    const int mostControlPoints = std::min({kMostControlPoints, points.count, workLimit / points.count});
    if (curve.n_ctrl < curve.order || curve.n_ctrl > mostControlPoints) {
        AdjustControlPointCount(curve, points.count, workLimit);
        warnings |= NURBS_COUNT_U_WARNING;
    }
    return warnings;
}

/// One parameter for each point, from 0 to 1; none when the points span no finite length.
std::vector<double> ParametrisePoints(MeasuredPoints points, double exponent)
{
    constexpr double kCoincidentSquaredDistance = 1e-11;
    std::vector<double> parameters(points.count);
    for (int i = 1; i < points.count; ++i) {
        double squaredDistance = 0;
        for (int axis = 0; axis < kDimensions; ++axis)
            squaredDistance += std::pow(points(i, axis) - points(i - 1, axis), 2);
        // Half the exponent on the squared distance gives distance to the full exponent. With 0.5,
        // gaps of 4 and 9 give steps 2 and 3, hence parameters 0, 0.4 and 1. Coincident points get
        // step 0 explicitly, since pow with exponent 0 would return 1.
        const double step =
            squaredDistance < kCoincidentSquaredDistance ? 0 : std::pow(squaredDistance, exponent / 2);
        parameters[i] = parameters[i - 1] + step;
    }

    const double total = parameters.back();
    if (Vanishes(total) || !std::isfinite(total))
        return {};
    for (double& parameter : parameters)
        parameter /= total;
    return parameters;
}

void SetUnitWeights(NURBS_CURVE& curve)
{
    for (int i = 0; i < curve.n_ctrl; ++i)
        curve.ctrl[i * WeightedPoint::kSize + kDimensions] = 1;
}

/// The span of u, whose basis functions go to `basis`; nothing when it is empty.
std::optional<int> EvalBasisAtParameter(KnotVector knots, double u, double* basis)
{
    const std::optional<int> span = knots.FindKnotSpan(u);
    return span && knots.BasisFunctions(0, u, *span, basis) ? span : std::nullopt;
}

/// Solves for the first `unknowns` control points; any further ones repeat them.
bool FitControlPoints(MeasuredPoints points, const std::vector<double>& parameters, NURBS_CURVE& curve,
                      int unknowns, int band)
{
    ColumnMatrix system(points.count, unknowns);
    ColumnMatrix targets(points.count, kDimensions);
    std::vector<double> basis(curve.order);
    for (int row = 0; row < points.count; ++row) {
        const std::optional<int> span =
            EvalBasisAtParameter({curve.knots, curve.order, curve.n_ctrl}, parameters[row], basis.data());
        if (!span)
            return false;
        for (int r = 0; r < curve.order; ++r)
            system(row, (*span - curve.order + r) % unknowns) += basis[r];
        for (int axis = 0; axis < kDimensions; ++axis)
            targets(row, axis) = points(row, axis);
    }

    if (!SolveLeastSquaresQR(system, targets, band))
        return false;
    // The solver leaves the solution in the first rows of the targets. Only the three coordinates
    // are written, so the weights set beforehand stay.
    for (int i = 0; i < curve.n_ctrl; ++i) {
        for (int axis = 0; axis < kDimensions; ++axis)
            curve.ctrl[i * WeightedPoint::kSize + axis] = targets(i % unknowns, axis);
    }
    return true;
}

bool FitOpenCurve(MeasuredPoints points, const std::vector<double>& parameters, NURBS_CURVE& curve)
{
    // Every control point is unknown, and a row has at most `order` neighbouring entries, which
    // bounds the band.
    return FitControlPoints(points, parameters, curve, curve.n_ctrl, curve.order);
}

bool FitPeriodicCurve(MeasuredPoints points, const std::vector<double>& parameters, NURBS_CURVE& curve)
{
    // The rows that wrap round fill the whole triangle.
    const int unknowns = curve.n_ctrl - curve.order + 1;
    return FitControlPoints(points, parameters, curve, unknowns, unknowns);
}

int RunCurveFit(MeasuredPoints points, const NURBS_FIT_PARAMS& params, NURBS_CURVE& curve)
{
    const std::vector<double> parameters = ParametrisePoints(points, params.param_exponent / 100.0);
    int status = parameters.empty() ? NURBS_PARAMETER_ERROR : NURBS_OK;
    load_knots_unif(curve.knots, curve.order, curve.n_ctrl, &curve.u_min, &curve.u_max, params.close_status,
                    &status);
    if (status != NURBS_OK)
        return status;

    // Nothing here allocates curve.ctrl, so it must have room for the control point count as
    // validation left it.
    SetUnitWeights(curve);
    const auto fit = params.close_status == NURBS_CLOSED ? FitPeriodicCurve : FitOpenCurve;
    return fit(points, parameters, curve) ? NURBS_OK : NURBS_NUMERIC_ERROR;
}

} // namespace

int spd_create_curve(int n_points, const double* points, NURBS_FIT_PARAMS* params, NURBS_CURVE* curve,
                     NURBS_FIT_LIMITS* limits)
{
    const MeasuredPoints measured{points, n_points};
    const int validation = ValidateFitInput(measured, *params, *curve, limits->work_limit);
    // Errors and warnings share one integer; the mask tells them apart, and warnings alone do not
    // stop the fit.
    if (validation & NURBS_ERROR_MASK)
        return validation;
    const int status =
        GuardAllocations([&] { return RunCurveFit(measured, *params, *curve); }, NURBS_NUMERIC_ERROR);
    return status != NURBS_OK ? status : validation;
}
