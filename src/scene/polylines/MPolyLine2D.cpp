/*
 * Keeps one polyline of a slice as integer points, with a height, a closed flag and bounds that
 * SetPoints brings up to date together. ApplyTransform changes the points alone, so ComputeBounds
 * has to follow before HitsRect can rely on the bounds again. WriteTo and ReadFrom must keep the
 * same field order.
 */
#include "scene/polylines/MPolyLine2D.h"

#include "core/geometry/MTransform.h"
#include "core/io/MFileStream.h"

namespace {

template <class T>
void AppendInMillimetres(std::span<const Vec2i> points, int32_t z, int step, MPolylinePoints<T>& output)
{
    constexpr auto kMillimetresPerUnit = static_cast<T>(1 / kUnitsPerMillimetre);
    int count = 0;
    // A step of 0 or less counts as 1, as the loop would otherwise never end. Ten points with step
    // 4 give points 0, 4 and 8, so the count is 3.
    for (size_t i = 0; i < points.size(); i += std::max(step, 1), ++count)
        output.points.push_back(Vec3i{points[i].x, points[i].y, z}.As<T>() * kMillimetresPerUnit);
    output.counts.push_back(count);
}

} // namespace

void MPolyLine2D::SetPoints(std::vector<Vec2i> points, int32_t z)
{
    if (!points.empty())
        m_points = std::move(points);
    // A single point equals itself and counts as closed, which leaves GetDistinctPoints() empty.
    m_closed = !m_points.empty() && m_points.front() == m_points.back();
    m_z = z;
    ComputeBounds();
}

void MPolyLine2D::ComputeBounds()
{
    m_bounds = {};
    m_bounds.AddPoints(m_points);
}

std::span<const Vec2i> MPolyLine2D::GetDistinctPoints() const
{
    // ReadFrom takes the flag from the stream, so it can be set without any points, and the size
    // minus one would then wrap around.
    return GetPoints().first(m_closed && !m_points.empty() ? m_points.size() - 1 : m_points.size());
}

void MPolyLine2D::ToFloatPoints(MPolylinePoints<float>& output, int step) const
{
    AppendInMillimetres(GetDistinctPoints(), m_z, step, output);
}

void MPolyLine2D::ToDoublePoints(MPolylinePoints<double>& output, int step) const
{
    AppendInMillimetres(GetDistinctPoints(), m_z, step, output);
}

bool MPolyLine2D::HitsRect(const MExtents& rect) const
{
    if (rect.min.x >= m_bounds.max.x || m_bounds.min.x >= rect.max.x || rect.min.y >= m_bounds.max.y
        || m_bounds.min.y >= rect.max.y)
        return false;
    // An edge that crosses the rectangle without a vertex inside it is no hit.
    return std::ranges::any_of(m_points, [&rect](Vec2i point) {
        return point.x >= rect.min.x && point.x <= rect.max.x && point.y >= rect.min.y
               && point.y <= rect.max.y;
    });
}

void MPolyLine2D::ApplyTransform(const MTransform& transform)
{
    for (Vec2i& point : m_points) {
        const Vec3f moved = transform.Apply(Vec3i{point.x, point.y, 0}.As<float>());
        point = {TruncateTo(moved.x), TruncateTo(moved.y)};
    }
}

bool MPolyLine2D::WriteTo(MFileStream& stream) const
{
    return stream.WriteValues(m_z, uint8_t{m_closed}) && WritePolylineBounds(stream, m_bounds)
           && stream.WriteValues(static_cast<int32_t>(m_points.size()))
           && stream.WriteLongs(m_points.data(), 2 * m_points.size()) == 2 * m_points.size();
}

bool MPolyLine2D::ReadFrom(MFileStream& stream)
{
    static_assert(sizeof(Vec2i) == 2 * sizeof(int32_t));
    int32_t count = 0;
    // The count must pass HasRoomFor before resize uses it. A failure here can leave the height,
    // flag or bounds already overwritten.
    if (!stream.ReadValues(m_z) || !stream.ReadFlag(m_closed) || !ReadPolylineBounds(stream, m_bounds)
        || !stream.ReadValues(count) || !stream.HasRoomFor(count, sizeof(Vec2i)))
        return false;
    m_points.resize(count);
    return stream.ReadLongs(m_points.data(), 2 * m_points.size()) == 2 * m_points.size();
}

bool WritePolylineBounds(MFileStream& stream, const MExtents& bounds)
{
    return stream.WriteValues(bounds.min.x, bounds.max.x, bounds.min.y, bounds.max.y);
}

bool ReadPolylineBounds(MFileStream& stream, MExtents& bounds)
{
    return stream.ReadValues(bounds.min.x, bounds.max.x, bounds.min.y, bounds.max.y);
}
