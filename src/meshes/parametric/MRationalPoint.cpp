/*
 * Makes points from fractions and orders points by the way they are held, with numerators and
 * denominator kept unreduced.
 */
#include "meshes/parametric/MRationalPoint.h"

#include <tuple>

MRationalPoint MRationalPoint::Fraction(int64_t u, int64_t v, int64_t denominator)
{
    const auto divide = [&](int64_t numerator) {
        return static_cast<double>(numerator) / static_cast<double>(denominator);
    };
    MRationalPoint point(divide(u), divide(v));
    point.m_denominator = denominator;
    point.m_uNumerator = u;
    point.m_vNumerator = v;
    return point;
}

std::partial_ordering CompareRationalPoints(const MRationalPoint& a, const MRationalPoint& b)
{
    // Points of doubles tie on the three integers, so their coordinates decide.
    const auto key = [](const MRationalPoint& point) {
        return std::tie(point.m_denominator, point.m_uNumerator, point.m_vNumerator, point.m_u, point.m_v);
    };
    return key(a) <=> key(b);
}
