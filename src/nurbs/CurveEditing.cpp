/*
 * Edits a caller's curve in place: knot insertion, degree elevation and splitting. Each entry
 * point has EditCurve check the arrays and load them into an EditableCurve, changes that copy, and
 * passes the result to Deliver. The caller's arrays are freed only once all their replacements
 * have been allocated, so an edit that returns an error leaves the curve as it was.
 */
#include "nurbs/EditableCurve.h"
#include "nurbs/WorkArray.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace {

/// The caller's variables that hold a curve.
struct CurveSlots {
    int* count;
    double** knots;
    double** ctrl;
};

/// A curve's arrays on their way to the caller.
class OutgoingCurve {
public:
    explicit OutgoingCurve(const EditableCurve& curve)
        : m_count(curve.GetKnots().count)
        , m_knots(Copy(curve.knots))
        , m_ctrl(Copy(curve.points))
    {
    }

    [[nodiscard]] bool IsAllocated() const { return m_knots && m_ctrl; }

    // Frees the old arrays with std::free, so they must be null or come from malloc. Call it once,
    // after IsAllocated() has returned true: the new arrays then belong to the caller.
    void Replace(CurveSlots slots)
    {
        std::free(*slots.knots);
        std::free(*slots.ctrl);
        *slots.count = m_count;
        *slots.knots = m_knots.release();
        *slots.ctrl = m_ctrl.release();
    }

private:
    using Array = std::unique_ptr<double, decltype(&std::free)>;

    template <class T>
    static Array Copy(const std::vector<T>& values)
    {
        const size_t size = values.size() * sizeof(T);
        Array array(static_cast<double*>(std::malloc(size)), &std::free);
        if (array)
            std::memcpy(array.get(), values.data(), size);
        return array;
    }

    int m_count;
    Array m_knots;
    Array m_ctrl;
};

int Deliver(const EditableCurve& curve, CurveSlots slots)
{
    OutgoingCurve outgoing(curve);
    if (!outgoing.IsAllocated())
        return NURBS_MEMORY_ERROR;
    outgoing.Replace(slots);
    return NURBS_OK;
}

/// Hands a copy of the caller's curve to `edit`, if its knots are in order and leave it a range.
int EditCurve(int order, CurveSlots slots, auto edit)
{
    const KnotVector knots{*slots.knots, order, *slots.count};
    if (!knots.IsValid() || !*slots.ctrl)
        return NURBS_NUMERIC_ERROR;
    const double* const end = knots.knots + knots.count + order;
    // Negated so that a NaN knot counts as out of order too; a plain knot > next would let it
    // through.
    const auto outOfOrder = [](double knot, double next) { return !(knot <= next); };
    if (std::adjacent_find(knots.knots, end, outOfOrder) != end || knots.GetStart() == knots.GetEnd())
        return NURBS_NUMERIC_ERROR;

    return GuardAllocations([&]() -> int {
        EditableCurve curve{order, {knots.knots, end}, {}};
        for (int i = 0; i < knots.count; ++i)
            curve.points.push_back(WeightedPoint::Load(*slots.ctrl, i));
        return edit(curve);
    });
}

/// Whether every binomial coefficient of a degree is a finite double, as the elevation's blending needs.
bool HasFiniteBinomials(int order, int times)
{
    if (times > std::numeric_limits<int>::max() - order)
        return false;
    // The middle coefficient is the largest, and logarithms keep the test itself from overflowing.
    // Order 4 raised twice gives degree 5 and half 2: log(5! / (2! * 3!)) = log 10, far below the
    // limit.
    const double degree = static_cast<double>(order) + times - 1;
    const double half = std::floor(degree / 2);
    const double largest = std::lgamma(degree + 1) - std::lgamma(half + 1) - std::lgamma(degree - half + 1);
    return largest < std::log(std::numeric_limits<double>::max());
}

} // namespace

int nurbs_curv_insert_knot(int order, int* n_ctrl, double** knots, double** ctrl, double u, int times)
{
    const CurveSlots slots{n_ctrl, knots, ctrl};
    return EditCurve(order, slots, [&](EditableCurve& curve) -> int {
        if (!(u >= curve.GetKnots().GetStart() && u <= curve.GetKnots().GetEnd()))
            return NURBS_PARAMETER_ERROR;
        // The knot may end up at most order - 1 times in the vector. With order 4 and a knot
        // already there once, 2 more are accepted and 3 are refused.
        if (times >= order - curve.GetKnots().KnotMultiplicity(u))
            return NURBS_ORDER_U_ERROR;
        curve.InsertKnot(u, times);
        return Deliver(curve, slots);
    });
}

int nurbs_curv_elevate(int* order, int* n_ctrl, double** knots, double** ctrl, int times)
{
    if (times <= 0)
        return NURBS_OK;
    // Beyond that the blended control points would not be finite.
    if (!HasFiniteBinomials(*order, times))
        return NURBS_NUMERIC_ERROR;
    const CurveSlots slots{n_ctrl, knots, ctrl};
    return EditCurve(*order, slots, [&](const EditableCurve& curve) -> int {
        if (!curve.IsClamped())
            return NURBS_PARAMETER_ERROR;
        const int status = Deliver(curve.Elevated(times), slots);
        // The order changes only after delivery, so that it matches the arrays the caller holds
        // even when memory runs out.
        if (status == NURBS_OK)
            *order += times;
        return status;
    });
}

int nurbs_curv_split(double u, int order, int* n_ctrl, double** knots, double** ctrl, int* n_ctrl2,
                     double** knots2, double** ctrl2)
{
    const CurveSlots slots{n_ctrl, knots, ctrl};
    return EditCurve(order, slots, [&](EditableCurve& curve) -> int {
        // Both ends are excluded, so each part keeps a range of its own.
        if (!(u > curve.GetKnots().GetStart() && u < curve.GetKnots().GetEnd()))
            return NURBS_PARAMETER_ERROR;
        // The second part is copied out before the first is delivered. Failure of either
        // allocation therefore leaves both sets of the caller's variables untouched.
        OutgoingCurve second(curve.SplitAt(u));
        const int status = second.IsAllocated() ? Deliver(curve, slots) : NURBS_MEMORY_ERROR;
        if (status == NURBS_OK)
            second.Replace({n_ctrl2, knots2, ctrl2});
        return status;
    });
}
