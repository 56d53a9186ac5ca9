#pragma once

#include "fitting/CPoint3.h"

#include <array>

/// The parameters of a fit model, or a gradient or a step among them. Every model uses this one layout;
/// the parts that it lacks are zero and stay zero.
struct CFitVector {
    static constexpr int kSize = 7;

    /// The centre, the apex, or a point of the line, plane or axis.
    CPoint3 point;
    /// The direction or the normal.
    CPoint3 axis;
    /// The radius or the half-angle.
    double scalar = 0;

    double& operator[](int index) { return index < 3 ? point[index] : index < 6 ? axis[index - 3] : scalar; }
    double operator[](int index) const
    {
        return index < 3 ? point[index] : index < 6 ? axis[index - 3] : scalar;
    }

    CFitVector operator-() const { return {-point, -axis, -scalar}; }
    CFitVector operator+(const CFitVector& other) const
    {
        return {point + other.point, axis + other.axis, scalar + other.scalar};
    }
    CFitVector operator-(const CFitVector& other) const { return *this + -other; }
    CFitVector operator*(double factor) const { return {point * factor, axis * factor, scalar * factor}; }
    CFitVector& operator+=(const CFitVector& other) { return *this = *this + other; }

    [[nodiscard]] double Dot(const CFitVector& other) const
    {
        return CPoint3::Dot(point, other.point) + CPoint3::Dot(axis, other.axis) + scalar * other.scalar;
    }
    [[nodiscard]] double Length() const { return std::sqrt(Dot(*this)); }
    [[nodiscard]] bool IsFinite() const
    {
        return ::IsFinite(point) && ::IsFinite(axis) && std::isfinite(scalar);
    }

    /// The largest component of a step, each measured against this vector's own, or against 1 if that is
    /// more.
    [[nodiscard]] double RelativeStep(const CFitVector& step) const;
    /// How much of the previous search direction goes into the next, for this gradient and the one before.
    [[nodiscard]] double PolakRibiere(const CFitVector& previous) const;
};

/// A square matrix over the components of a CFitVector; all zeros at first.
struct CFitMatrix {
    std::array<CFitVector, CFitVector::kSize> rows;

    void SetIdentity();
    /// Adds factor * v * transpose(v).
    void AddOuterProduct(double factor, const CFitVector& v);
    [[nodiscard]] CFitVector MatrixTimes(const CFitVector& v) const;
    /// The root of the sum of all squared entries.
    [[nodiscard]] double MatrixNorm() const;
};
