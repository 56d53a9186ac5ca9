/*
 * Computes length, cross product and unit vector with a guard against overflow, on which Cross and
 * Normalize rely through Length.
 */
#include "fitting/CPoint3.h"

#include "core/io/MFileStream.h"

namespace {

/// The root of a third of the largest double.
constexpr double kLengthGuard = 7.741001517595157e153;

} // namespace

CPoint3 CPoint3::Cross(const CPoint3& a, const CPoint3& b)
{
    // Below the guard, each product of two coordinates stays under a third of the largest double,
    // so their differences cannot overflow.
    if (a.Length() >= kLengthGuard || b.Length() >= kLengthGuard)
        return {kLargestDouble, kLargestDouble, kLargestDouble};
    return ::Cross(a, b);
}

double CPoint3::Length() const
{
    // The coordinates are tested before squaring; three squares below the guard still add up to a
    // finite sum.
    if (std::max({std::abs(x), std::abs(y), std::abs(z)}) >= kLengthGuard)
        return kLargestDouble;
    return std::sqrt(Dot(*this, *this));
}

void CPoint3::Normalize()
{
    const double length = Length();
    if (length > 0)
        *this = *this / length;
}

bool CPoint3::Serialize(MFileStream& stream, ArchiveMode mode)
{
    return SerializeValues(stream, mode, x, y, z);
}
