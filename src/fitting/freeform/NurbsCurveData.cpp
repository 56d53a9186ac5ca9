/*
 * Checks a free-form curve and evaluates it through the NURBS library. The three public evaluators
 * share one helper and differ only in the number of derivatives they ask of it. That helper tests
 * the array sizes before the library reads them, and turns an incomplete curve or a library error
 * into an empty result.
 */
#include "fitting/freeform/NurbsCurveData.h"

#include "fitting/freeform/LibraryForm.h"

#include <array>

namespace {

std::optional<NurbsCurvePoint> EvaluateCurve(const NurbsCurveData& curve, int deriv, double u)
{
    // Three vectors in a row: point, first and second derivative.
    std::array<double, 9> out{};
    if (!curve.IsComplete()
        || IsNurbsError(nurbs_curv_eval(deriv, curve.order, curve.n_ctrl, curve.knots.data(),
                                        curve.ctrl.data(), ClampParameter(u, curve.u_min, curve.u_max),
                                        out.data())))
        return std::nullopt;
    return NurbsCurvePoint{VectorAt(out, 0), VectorAt(out, 3), VectorAt(out, 6)};
}

} // namespace

bool NurbsCurveData::IsComplete() const
{
    // Multiplied in 64 bits, so a huge count from a damaged file cannot overflow. Order 4 with 6
    // control points needs 10 knots and 24 doubles.
    return IsKnotVectorComplete(knots, order, n_ctrl)
           && std::ssize(ctrl) == int64_t{n_ctrl} * kControlPointSize;
}

void NurbsCurveData::Detach()
{
    // Order, counts and range stay, which leaves a request for a new fit.
    knots.clear();
    ctrl.clear();
}

std::optional<Vec3d> NurbsCurveData::Evaluate(double u) const
{
    const std::optional<NurbsCurvePoint> result = EvaluateCurve(*this, 0, u);
    return result ? std::optional(result->point) : std::nullopt;
}

std::optional<NurbsCurvePoint> NurbsCurveData::EvaluateD1(double u) const
{
    return EvaluateCurve(*this, 1, u);
}

std::optional<NurbsCurvePoint> NurbsCurveData::EvaluateD2(double u) const
{
    return EvaluateCurve(*this, 2, u);
}
