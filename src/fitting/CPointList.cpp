/*
 * Reduces the points of a fit to sums, mean distances and a size estimate, and stores or loads
 * them in one routine.
 */
#include "fitting/CPointList.h"

#include "core/geometry/Segments.h"
#include "core/io/MFileStream.h"

#include <numeric>

CPoint3 CPointList::Sum() const
{
    return std::accumulate(begin(), end(), Vec3d{});
}

double CPointList::MeanDistance(const CPoint3& centre) const
{
    return IsEmpty() ? -1 : Mean([&](const CPoint3& point) { return Distance3D(point, centre); });
}

double CPointList::DiameterFromFirst() const
{
    // The start value makes the result -2 without points, while a single point gives 0.
    double largest = -1;
    for (const CPoint3& point : m_points)
        largest = std::max(largest, Distance3D(point, m_points.front()));
    // By the triangle inequality, no two points lie further apart than this.
    return 2 * largest;
}

bool CPointList::Serialize(MFileStream& stream, ArchiveMode mode)
{
    int32_t count = GetCount();
    // Loading overwrites count with the stored number, which then tells how many points to read.
    if (!SerializeValues(stream, mode, count))
        return false;
    return mode == ArchiveMode::Store ? stream.WriteRecordArray(m_points)
                                      : stream.ReadRecordArray(m_points, count);
}
