/*
 * Evaluates points and derivatives of NURBS curves and surfaces. A SpanBasis computes the basis
 * functions at one parameter and then blends the control points of that span in homogeneous form;
 * a surface is blended along v first, then along u. The quotient rule divides the weight out, and
 * x, y and z are written to the caller's array. A vanished knot difference does not stop the work:
 * the basis remembers it, so its state has to be read after the last blend.
 */
#include "nurbs/KnotVector.h"
#include "nurbs/WeightedPoint.h"
#include "nurbs/WorkArray.h"

namespace {

constexpr int kHighestDerivative = 2;

/// A value and its derivatives along one parameter.
using Derivatives = std::array<WeightedPoint, kHighestDerivative + 1>;

/// The basis functions at one parameter.
class SpanBasis {
public:
    SpanBasis(KnotVector knots, double u, int deriv)
        : m_knots(knots)
        , m_span(knots.FindEvaluationSpan(u))
        , m_rows(static_cast<size_t>(deriv + 1) * knots.order)
        , m_regular(knots.BasisFunctions(deriv, u, m_span, m_rows.Get()))
    {
    }

    [[nodiscard]] int GetOrder() const { return m_knots.order; }
    [[nodiscard]] size_t GetFirstControlPoint() const { return m_span - m_knots.order; }
    /// False once a knot difference has vanished.
    [[nodiscard]] bool IsRegular() const { return m_regular; }

    /// Blends the span's control points, which it uses up.
    Derivatives Blend(WorkArray<WeightedPoint>& points, int deriv)
    {
        const int order = GetOrder();
        Derivatives result{};
        double scale = 1;
        // Row `level` holds the basis functions of order - level. There are none from level =
        // order on, so those derivatives stay zero, like the second derivative of a line.
        for (int level = 0; level <= deriv && level < order; ++level) {
            if (level > 0) {
                TakeDifferences(points, level);
                // The factors accumulate: for order 4 the scale is 1, then 3, then 6.
                scale *= order - level;
            }
            WeightedPoint sum{};
            for (int r = 0; r < order - level; ++r)
                sum = sum + points[level + r] * m_rows[static_cast<size_t>(level) * order + r];
            result[level] = sum * scale;
        }
        return result;
    }

private:
    void TakeDifferences(WorkArray<WeightedPoint>& points, int level)
    {
        // Downwards, so that points[m - 1] still holds its value from the level before.
        for (int m = GetOrder() - 1; m >= level; --m) {
            const double width = m_knots[m_span + m - level] - m_knots[m_span + m - GetOrder()];
            // The flag is never set back, so one vanished width in any of several blends marks the
            // basis for good.
            m_regular = m_regular && !Vanishes(width);
            points[m] = (points[m] - points[m - 1]) / width;
        }
    }

    // Members are initialised in this order, which matters: the rows are filled for the span, by
    // the very call that yields m_regular.
    KnotVector m_knots;
    int m_span;
    WorkArray<double> m_rows;
    bool m_regular;
};

/// `first` is where the curve's control points begin in `ctrl`.
Derivatives EvalCurveHomogeneous(SpanBasis& basis, int deriv, const double* ctrl, size_t first = 0)
{
    WorkArray<WeightedPoint> points(basis.GetOrder());
    for (int r = 0; r < basis.GetOrder(); ++r)
        points[r] = WeightedPoint::Load(ctrl, first + basis.GetFirstControlPoint() + r);
    return basis.Blend(points, deriv);
}

struct SurfaceDerivatives {
    Derivatives alongU;
    Derivatives alongV;
    WeightedPoint mixed;
};

SurfaceDerivatives EvalSurfaceHomogeneous(SpanBasis& basisU, SpanBasis& basisV, int deriv,
                                          const NURBS_SURFACE& surface)
{
    // Each row of the net is a curve in v; its value and derivatives are control points of curves in u.
    const int rowCount = basisU.GetOrder();
    WorkArray<Derivatives> rows(rowCount);
    for (int a = 0; a < rowCount; ++a)
        rows[a] = EvalCurveHomogeneous(basisV, deriv, surface.ctrl,
                                       (basisU.GetFirstControlPoint() + a) * surface.n_ctrl_v);

    std::array<Derivatives, kHighestDerivative + 1> byLevelV{};
    WorkArray<WeightedPoint> column(rowCount);
    for (int level = 0; level <= deriv; ++level) {
        for (int a = 0; a < rowCount; ++a)
            column[a] = rows[a][level];
        // The column is filled anew for each level because Blend uses it up. The higher the level
        // in v, the fewer derivatives in u are needed: with deriv 2, level 1 gives the first v
        // derivative and the mixed one, level 2 only the second v derivative.
        byLevelV[level] = basisU.Blend(column, deriv - level);
    }
    return {byLevelV[0], {byLevelV[0][0], byLevelV[1][0], byLevelV[2][0]}, byLevelV[1][1]};
}

/// The quotient rule. The weights of the result mean nothing.
Derivatives DivideByWeight(const Derivatives& h, int deriv)
{
    // Each derivative builds on those before it, and h[0].w must not vanish. If x and w are 2 and
    // 2 in h[0], and 3 and 1 in h[1], the point is 1 and its derivative (3 - 1 * 1) / 2 = 1.
    Derivatives result{h[0] / h[0].w};
    if (deriv >= 1)
        result[1] = (h[1] - result[0] * h[1].w) / h[0].w;
    if (deriv >= 2)
        result[2] = (h[2] - result[1] * (2 * h[1].w) - result[0] * h[2].w) / h[0].w;
    return result;
}

void Store(const WeightedPoint* points, int count, double* out)
{
    for (int i = 0; i < count; ++i) {
        *out++ = points[i].x;
        *out++ = points[i].y;
        *out++ = points[i].z;
    }
}

int EvaluateCurve(int deriv, KnotVector knots, const double* ctrl, double u, double* out)
{
    SpanBasis basis(knots, u, deriv);
    const Derivatives h = EvalCurveHomogeneous(basis, deriv, ctrl);
    // A vanished knot difference can turn the weight into NaN, which passes this test. IsRegular()
    // then reports the error, after out has been written.
    if (Vanishes(h[0].w))
        return NURBS_NUMERIC_ERROR;
    Store(DivideByWeight(h, deriv).data(), deriv + 1, out);
    return basis.IsRegular() ? NURBS_OK : NURBS_NUMERIC_ERROR;
}

int EvaluateSurface(int deriv, const NURBS_SURFACE& surface, SpanBasis basisU, SpanBasis basisV, double* out)
{
    const SurfaceDerivatives h = EvalSurfaceHomogeneous(basisU, basisV, deriv, surface);
    const double weight = h.alongU[0].w;
    if (Vanishes(weight))
        return NURBS_NUMERIC_ERROR;

    const Derivatives u = DivideByWeight(h.alongU, deriv);
    const Derivatives v = DivideByWeight(h.alongV, deriv);
    const WeightedPoint mixed =
        (h.mixed - v[1] * h.alongU[1].w - u[1] * h.alongV[1].w - u[0] * h.mixed.w) / weight;
    // This order is the output format. The count below is 1, 3 or 6 for deriv 0, 1 or 2, so the
    // lower derivatives must come first.
    const WeightedPoint all[] = {u[0], u[1], v[1], u[2], v[2], mixed};
    Store(all, (deriv + 1) * (deriv + 2) / 2, out);
    return basisU.IsRegular() && basisV.IsRegular() ? NURBS_OK : NURBS_NUMERIC_ERROR;
}

bool IsDerivative(int deriv)
{
    return deriv >= 0 && deriv <= kHighestDerivative;
}

} // namespace

int nurbs_curv_eval(int deriv, int order, int n_ctrl, const double* knots, const double* ctrl, double u,
                    double* out)
{
    const KnotVector vector{knots, order, n_ctrl};
    // Must come before a SpanBasis is built: deriv sizes its rows and indexes the fixed
    // Derivatives arrays.
    if (!IsDerivative(deriv) || !vector.IsValid() || !ctrl)
        return NURBS_NUMERIC_ERROR;
    return GuardAllocations([&] { return EvaluateCurve(deriv, vector, ctrl, u, out); });
}

int nurbs_surf_eval(int deriv, const NURBS_SURFACE* surface, double u, double v, double* out)
{
    if (!surface)
        return NURBS_NUMERIC_ERROR;
    const KnotVector knotsU{surface->knots_u, surface->order_u, surface->n_ctrl_u};
    const KnotVector knotsV{surface->knots_v, surface->order_v, surface->n_ctrl_v};
    if (!IsDerivative(deriv) || !knotsU.IsValid() || !knotsV.IsValid() || !surface->ctrl)
        return NURBS_NUMERIC_ERROR;
    // The bases are built inside the guarded call because their rows are allocated once (deriv +
    // 1) * order exceeds 32, as with deriv 2 and order 11.
    return GuardAllocations([&] {
        return EvaluateSurface(deriv, *surface, {knotsU, u, deriv}, {knotsV, v, deriv}, out);
    });
}
