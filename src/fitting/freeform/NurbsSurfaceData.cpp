/*
 * Checks a free-form surface and evaluates it through the NURBS library. The evaluators pass their
 * derivative order to one helper, which clamps the parameters, lends the library the surface's own
 * arrays and returns nothing when the surface is incomplete or the library reports an error.
 */
#include "fitting/freeform/NurbsSurfaceData.h"

#include "fitting/freeform/LibraryForm.h"

#include <array>

namespace {

std::optional<NurbsSurfacePoint> EvaluateSurface(const NurbsSurfaceData& surface, int deriv, Vec2d uv)
{
    // Borrows the arrays for this call without copying them. Building the record reads none of
    // their elements, so it may come before the completeness test.
    const NURBS_SURFACE record{.order_u = surface.order_u,
                               .order_v = surface.order_v,
                               .n_ctrl_u = surface.n_ctrl_u,
                               .n_ctrl_v = surface.n_ctrl_v,
                               .knots_u = surface.knots_u.data(),
                               .knots_v = surface.knots_v.data(),
                               .ctrl = surface.ctrl.data()};
    const Vec2d at = surface.Clamp(uv);
    // Six vectors of three doubles, in the order of the fields of NurbsSurfacePoint.
    std::array<double, 18> out{};
    if (!surface.IsComplete() || IsNurbsError(nurbs_surf_eval(deriv, &record, at.x, at.y, out.data())))
        return std::nullopt;
    return NurbsSurfacePoint{VectorAt(out, 0), VectorAt(out, 3),  VectorAt(out, 6),
                             VectorAt(out, 9), VectorAt(out, 12), VectorAt(out, 15)};
}

} // namespace

bool NurbsSurfaceData::IsComplete() const
{
    // The knot tests come first because they rule out counts below one, which the unsigned product
    // would turn into huge numbers. A net of 5 by 3 control points needs 60 doubles.
    return IsKnotVectorComplete(knots_u, order_u, n_ctrl_u)
           && IsKnotVectorComplete(knots_v, order_v, n_ctrl_v)
           && ctrl.size() == static_cast<size_t>(n_ctrl_u) * n_ctrl_v * kControlPointSize;
}

void NurbsSurfaceData::Detach()
{
    knots_u.clear();
    knots_v.clear();
    ctrl.clear();
}

Vec2d NurbsSurfaceData::Clamp(Vec2d uv) const
{
    return {ClampParameter(uv.x, u_min, u_max), ClampParameter(uv.y, v_min, v_max)};
}

std::optional<Vec3d> NurbsSurfaceData::Evaluate(Vec2d uv) const
{
    const std::optional<NurbsSurfacePoint> result = EvaluateSurface(*this, 0, uv);
    return result ? std::optional(result->point) : std::nullopt;
}

std::optional<NurbsSurfacePoint> NurbsSurfaceData::EvaluateD1(Vec2d uv) const
{
    return EvaluateSurface(*this, 1, uv);
}

std::optional<NurbsSurfacePoint> NurbsSurfaceData::EvaluateD2(Vec2d uv) const
{
    return EvaluateSurface(*this, 2, uv);
}
