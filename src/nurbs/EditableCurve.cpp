/*
 * Changes the form of a NURBS curve while its shape stays: it inserts knots, cuts a curve in two
 * and raises the order. Cutting rests on insertion, and raising the order rests on cutting: each
 * segment is split off as a Bezier piece, raised by itself, appended to the result and joined
 * again by removing surplus knots. Points and knots change together, since a curve needs as many
 * knots as points plus its order.
 */
#include "nurbs/EditableCurve.h"

#include <algorithm>
#include <numeric>

// The algorithms are those of Piegl and Tiller, "The NURBS Book", chapter 5.

namespace {

double BinomialCoefficient(int n, int r)
{
    // Summing a row of ones r times walks through Pascal's triangle: for n = 4 and r = 2, the row
    // 1 1 1 becomes 1 2 3, then 1 3 6, and the result is 6.
    std::vector<double> row(n - r + 1, 1);
    for (int i = 0; i < r; ++i)
        std::partial_sum(row.begin(), row.end(), row.begin());
    return row.back();
}

std::vector<WeightedPoint> ElevateBezier(const std::vector<WeightedPoint>& points, int times)
{
    const int degree = static_cast<int>(points.size()) - 1;
    std::vector<WeightedPoint> elevated(points.size() + times);
    for (int i = 0; i <= degree; ++i) {
        for (int j = 0; j <= times; ++j) {
            // Raising a line once gives the new middle point half of each end, 1 * 1 / 2.
            const double share = BinomialCoefficient(degree, i) * BinomialCoefficient(times, j)
                                 / BinomialCoefficient(degree + times, i + j);
            elevated[i + j] = elevated[i + j] + points[i] * share;
        }
    }
    return elevated;
}

/// Undoes one insertion of the inner knot u, across which the curve is smoother than its knots demand.
void RemoveKnot(EditableCurve& curve, double u)
{
    const KnotVector knots = curve.GetKnots();
    const int span = knots.FindEvaluationSpan(u);
    const auto share = [&](int i) { return (u - knots[i]) / (knots[i + curve.order] - knots[i]); };

    // Solving from both ends towards the middle keeps the divisors large.
    int left = span - curve.order;
    // While u stands order times, right starts below left: nothing is solved, and one of the two
    // points at the joint goes.
    int right = span - 1 - knots.KnotMultiplicity(u);
    std::vector<WeightedPoint>& points = curve.points;
    for (; left < right; ++left, --right) {
        points[left] = (points[left] - points[left - 1] * (1 - share(left))) / share(left);
        points[right] = (points[right] - points[right + 1] * share(right)) / (1 - share(right));
    }
    points.erase(points.begin() + right);
    curve.knots.erase(curve.knots.begin() + span - 1);
}

} // namespace

bool EditableCurve::IsClamped() const
{
    return std::ranges::count(knots, knots.front()) == order
           && std::ranges::count(knots, knots.back()) == order;
}

void EditableCurve::InsertKnot(double u, int times)
{
    const int span = GetKnots().FindKnotSpan(u).value_or(order);
    const int multiplicity = GetKnots().KnotMultiplicity(u);
    const int first = span - order;
    const int last = span - 1 - multiplicity;
    for (int done = 0; done < times; ++done) {
        // Each insertion cuts the corners between these points, and so adds one.
        const WeightedPoint kept = points[last];
        points.insert(points.begin() + last, kept);
        // Downwards, because each new point needs the old value of its left neighbour. The knot
        // goes in last, because share needs the knots from before this insertion.
        for (int i = last; i > first + done; --i) {
            const double share = (u - knots[i]) / (knots[i + order - 1] - knots[i]);
            points[i] = points[i] * share + points[i - 1] * (1 - share);
        }
        knots.insert(knots.begin() + span, u);
    }
}

EditableCurve EditableCurve::SplitAt(double u)
{
    InsertKnot(u, order - 1 - GetKnots().KnotMultiplicity(u));
    const int span = GetKnots().FindEvaluationSpan(u);
    const int keptCount = span - GetKnots().KnotMultiplicity(u);

    // At multiplicity order - 1 a control point lies on the curve at u, and both parts keep it.
    // For order 3, knots 0 0 0 1 1 1 and u = 0.5, there are then five points and the span is 5:
    // the curve keeps points 0 to 2, the rest takes 2 to 4.
    EditableCurve rest{order, std::vector(order, u), {points.begin() + span - order, points.end()}};
    rest.knots.insert(rest.knots.end(), knots.begin() + span, knots.end());
    points.resize(keptCount);
    knots.resize(keptCount);
    knots.insert(knots.end(), order, u);
    return rest;
}

EditableCurve EditableCurve::Elevated(int times) const
{
    EditableCurve result{order + times, std::vector(order + times, knots.front()), {}};
    EditableCurve rest = *this;
    for (int remaining = GetKnots().CountDistinctKnots() - 1; remaining > 0; --remaining) {
        EditableCurve segment = std::move(rest);
        const double start = segment.knots.front();
        // The segment starts with exactly order equal knots, so this is the next distinct one.
        const double end = segment.knots[order];
        rest = remaining > 1 ? segment.SplitAt(end) : EditableCurve{};

        const std::vector<WeightedPoint> elevated = ElevateBezier(segment.points, times);
        result.points.insert(result.points.end(), elevated.begin(), elevated.end());
        // The next pass, where this knot is the start, thins the copies out to the old
        // multiplicity plus times. A simple knot of a cubic raised once goes from 5 copies to 2.
        result.knots.insert(result.knots.end(), result.order, end);
        // The segments now merely abut; give the joint back the smoothness that it had.
        for (int i = GetKnots().KnotMultiplicity(start); i < order; ++i)
            RemoveKnot(result, start);
    }
    return result;
}
