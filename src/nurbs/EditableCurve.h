#pragma once

#include "nurbs/KnotVector.h"
#include "nurbs/WeightedPoint.h"

#include <vector>

/// A curve that owns its arrays, with the operations that change its form but not its shape.
struct EditableCurve {
    int order = 0;
    std::vector<double> knots;
    std::vector<WeightedPoint> points;

    [[nodiscard]] KnotVector GetKnots() const
    {
        return {knots.data(), order, static_cast<int>(points.size())};
    }
    /// Whether the first and the last knot each stand exactly `order` times.
    [[nodiscard]] bool IsClamped() const;

    /// u lies in the range, which is not empty, and its multiplicity stays below the order.
    void InsertKnot(double u, int times);
    /// Cuts off and returns what follows u, which lies strictly inside the range.
    [[nodiscard]] EditableCurve SplitAt(double u);
    /// The knots are clamped.
    [[nodiscard]] EditableCurve Elevated(int times) const;
};
