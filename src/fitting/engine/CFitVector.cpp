/*
 * Does the arithmetic over all seven components that the minimisers need for step sizes, search
 * directions and Hessian matrices.
 */
#include "fitting/engine/CFitVector.h"

double CFitVector::RelativeStep(const CFitVector& step) const
{
    double largest = 0;
    // A step of 0.5 counts as 0.05 on a component of 10, but as 0.5 on one of 0.2.
    for (int i = 0; i < kSize; ++i)
        largest = std::max(largest, std::abs(step[i]) / std::max(std::abs((*this)[i]), 1.0));
    return largest;
}

double CFitVector::PolakRibiere(const CFitVector& previous) const
{
    // Zero when the gradient has not changed; the previous gradient must not be zero.
    return Dot(*this - previous) / previous.Dot(previous);
}

void CFitMatrix::SetIdentity()
{
    rows = {};
    for (int i = 0; i < CFitVector::kSize; ++i)
        rows[i][i] = 1;
}

void CFitMatrix::AddOuterProduct(double factor, const CFitVector& v)
{
    for (int i = 0; i < CFitVector::kSize; ++i)
        rows[i] += v * (factor * v[i]);
}

CFitVector CFitMatrix::MatrixTimes(const CFitVector& v) const
{
    CFitVector product;
    for (int i = 0; i < CFitVector::kSize; ++i)
        product[i] = rows[i].Dot(v);
    return product;
}

double CFitMatrix::MatrixNorm() const
{
    double sum = 0;
    for (const CFitVector& row : rows)
        sum += row.Dot(row);
    return std::sqrt(sum);
}
