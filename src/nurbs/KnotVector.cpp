/*
 * Fills uniform knot arrays and answers questions about knots: which span holds a parameter, how
 * often a knot is repeated, and what the basis functions are there. The searches yield spans from
 * order to count, which keeps the knots that the basis functions read on either side within the
 * array.
 */
#include "nurbs/KnotVector.h"

#include "nurbs/KvtNurbs.h"
#include "nurbs/WeightedPoint.h"

#include <algorithm>

namespace {

void LoadUniformKnots(double* knots, int order, int count)
{
    // For order 4 and 6 control points the step is 1/3 and the knots run from -1 to 2, with the
    // range going from 0 at knots[3] to 1 at knots[6].
    const double step = 1.0 / (count - order + 1);
    for (int i = 0; i < count + order; ++i)
        knots[i] = (i - order + 1) * step;
}

void LoadClampedUniformKnots(double* knots, int order, int count)
{
    LoadUniformKnots(knots, order, count);
    std::fill_n(knots, order, 0.0);
    std::fill_n(knots + count, order, 1.0);
}

} // namespace

void load_knots_unif(double* knots, int order, int n_ctrl, double* u_min, double* u_max, int type,
                     int* status)
{
    if (*status != NURBS_OK)
        return;
    const KnotVector vector{knots, order, n_ctrl};
    if (!vector.IsValid()) {
        *status = NURBS_NUMERIC_ERROR;
        return;
    }
    if (type == NURBS_OPEN)
        LoadClampedUniformKnots(knots, order, n_ctrl);
    else if (type == NURBS_CLOSED || type == NURBS_OPEN_UNCLAMPED)
        LoadUniformKnots(knots, order, n_ctrl);
    *u_min = vector.GetStart();
    *u_max = vector.GetEnd();
}

int KnotVector::FindEvaluationSpan(double u) const
{
    return static_cast<int>(std::upper_bound(knots + order, knots + count, u) - knots);
}

std::optional<int> KnotVector::FindKnotSpan(double u) const
{
    const int nearest = FindEvaluationSpan(u);
    // From the last span the search can only go back. For order 2, 3 points, knots 0 1 2 2 3 and u
    // = 2, span 3 is empty and the result is 2.
    const int inwards = nearest == count ? -1 : 1;
    for (int span = nearest; span >= order && span <= count; span += inwards) {
        if (knots[span] > knots[span - 1])
            return span;
    }
    return std::nullopt;
}

int KnotVector::KnotMultiplicity(double u) const
{
    const int span = FindKnotSpan(u).value_or(0);
    int multiplicity = 0;
    // The span found decides the count: for order 3, knots 0 0 0 1 2 2 2 and u = 2 it starts at
    // knot 1, so the result is 0.
    while (multiplicity < span && knots[span - 1 - multiplicity] == u)
        ++multiplicity;
    return multiplicity;
}

int KnotVector::CountDistinctKnots() const
{
    int distinct = 1;
    for (int i = 1; i < count + order; ++i)
        distinct += knots[i] != knots[i - 1];
    return distinct;
}

bool KnotVector::BasisFunctions(int deriv, double u, int span, double* out) const
{
    // The Cox-de Boor triangle, each row in the place of the one before.
    bool regular = true;
    out[0] = 1;
    for (int degree = 1; degree < order; ++degree) {
        // At this moment out holds the functions of order `degree`, which the pass below
        // overwrites. For order 4 and deriv 2, row 2 is saved first, then row 1.
        if (const int row = order - degree; row <= deriv)
            std::copy_n(out, degree, out + static_cast<size_t>(row) * order);
        double carried = 0;
        for (int r = 0; r < degree; ++r) {
            const double right = knots[span + r] - u;
            const double left = u - knots[span + r - degree];
            regular = regular && !Vanishes(right + left);
            // Each function is divided between its own place and the next. For order 2, knots 0 0
            // 1 1 and u = 0.25, the 1 becomes 0.75 and 0.25.
            const double share = out[r] / (right + left);
            out[r] = carried + right * share;
            carried = left * share;
        }
        out[degree] = carried;
    }
    return regular;
}
