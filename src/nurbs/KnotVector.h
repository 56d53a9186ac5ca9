#pragma once

#include <optional>

/// A view of the count + order knots of a curve. Span s runs from knot s - 1 up to knot s, and is shaped by
/// the control points s - order to s - 1.
struct KnotVector {
    const double* knots;
    int order;
    /// Of the control points.
    int count;

    double operator[](int index) const { return knots[index]; }
    [[nodiscard]] bool IsValid() const { return knots && order >= 1 && count >= order; }
    [[nodiscard]] double GetStart() const { return knots[order - 1]; }
    [[nodiscard]] double GetEnd() const { return knots[count]; }

    /// The span that holds u; beyond the range the first or the last, even when that is empty.
    [[nodiscard]] int FindEvaluationSpan(double u) const;
    /// The same, but passing over empty spans; nothing when all are empty.
    [[nodiscard]] std::optional<int> FindKnotSpan(double u) const;
    /// How many knots equal u, counted back from the start of its span.
    [[nodiscard]] int KnotMultiplicity(double u) const;
    [[nodiscard]] int CountDistinctKnots() const;

    /// Writes the `order` basis functions of a span to `out`, and for each of `deriv` derivatives a further
    /// row of `order` doubles that starts with the functions of the next lower order. False on an empty span.
    [[nodiscard]] bool BasisFunctions(int deriv, double u, int span, double* out) const;
};
