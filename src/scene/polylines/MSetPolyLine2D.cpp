/*
 * Manages the polylines of one slice, with a common height and joint bounds, and draws,
 * transforms, matches and stores them. Polylines are held by handle, so whoever shares a handle
 * sees changes to the points, and only Assign makes separate copies. The bounds are never reset
 * when polylines leave or move, so they may be larger than the content. Drawing uses the height of
 * the layer and not that of each polyline.
 */
#include "scene/polylines/MSetPolyLine2D.h"

#include "core/geometry/PointSequences.h"
#include "core/io/MFileStream.h"
#include "scene/base/Drawing.h"
#include "scene/engine/IVEngine.h"
#include "scene/polylines/IVParSetPolyline2D.h"

M_REGISTER_CLASS(MSetPolyLine2D, IVObject);

namespace {

Vec3f AtHeight(Vec2i point, int32_t z)
{
    return Vec3i{point.x, point.y, z}.As<float>();
}

} // namespace

void MSetPolyLine2D::AddPolyline(MPolyLine2DRef polyline)
{
    m_bounds.Add(polyline->GetBounds());
    // Only the first height is taken over. A later polyline at another height leaves the layer's
    // as it is.
    if (m_z == kUnsetHeight)
        m_z = polyline->GetHeight();
    m_polylines.push_back(std::move(polyline));
}

MPolyLine2DRef MSetPolyLine2D::TakePolyline(int index)
{
    MPolyLine2DRef taken = std::move(m_polylines[index]);
    m_polylines.erase(m_polylines.begin() + index);
    return taken;
}

void MSetPolyLine2D::Assign(const MSetPolyLine2D& other)
{
    // The copies are complete before the old polylines go, so assigning a layer to itself works
    // too.
    std::vector<MPolyLine2DRef> copies(other.m_polylines.size());
    for (size_t i = 0; i < copies.size(); ++i)
        copies[i].New() = *other.m_polylines[i];
    m_polylines = std::move(copies);
    m_z = other.m_z;
    m_bounds = other.m_bounds;
}

void MSetPolyLine2D::WidenBounds()
{
    for (const MPolyLine2DRef& polyline : m_polylines)
        m_bounds.Add(polyline->GetBounds());
}

void MSetPolyLine2D::RecomputeBounds()
{
    // After ApplyTransform the bounds of the polylines are out of date, and WidenBounds would join
    // the old ones.
    for (const MPolyLine2DRef& polyline : m_polylines)
        polyline->ComputeBounds();
    WidenBounds();
}

std::optional<MSetPolyLine2D::Match> MSetPolyLine2D::FindBestMatch(const MPolyLine2D& reference) const
{
    std::optional<Match> best;
    for (int i = 0; i < GetCount(); ++i) {
        if (!m_polylines[i]->IsClosed())
            continue;
        const float distance =
            MatchPointSequences(reference.GetDistinctPoints(), m_polylines[i]->GetDistinctPoints()).cost;
        // With costs 0.4, 0.2 and 0.2 the last one wins, at index 2. Without a closed polyline the
        // result stays empty.
        if (!best || distance <= best->distance)
            best = Match{i, distance};
    }
    return best;
}

bool MSetPolyLine2D::IsInView(const IVEngine& engine) const
{
    if (m_bounds.IsEmpty())
        return false;
    const Box3f seen =
        engine.GetObjectToBuffer().ApplyToBox({AtHeight(m_bounds.min, m_z), AtHeight(m_bounds.max, m_z)});
    const MRect shown = engine.GetBufferRect().ToRect();
    // Left and top belong to the shown part, right and bottom do not. If it runs from 0 to 512, a
    // box that ends at 0 is in view and one that starts at 512 is not.
    return TruncateTo(seen.max.x) >= shown.left && TruncateTo(seen.min.x) < shown.right
           && TruncateTo(seen.max.y) >= shown.top && TruncateTo(seen.min.y) < shown.bottom;
}

bool MSetPolyLine2D::Draw(IVEngine& engine, IVPar*)
{
    if (IsEmpty() || !IsInView(engine))
        return true;
    for (const MPolyLine2DRef& polyline : m_polylines) {
        // The repeated end of a closed polyline is kept here, because it yields the closing line.
        const std::span<const Vec2i> points = polyline->GetPoints();
        for (size_t i = 1; i < points.size(); ++i)
            engine.RasterLine(AtHeight(points[i - 1], m_z), AtHeight(points[i], m_z));
    }
    return true;
}

bool MSetPolyLine2D::Draw2D(IVEngine& engine, IVPar* par, MDeviceContext& dc, DrawPass)
{
    // Parameters of another type, or none, give a null pointer, and the call then succeeds without
    // drawing.
    const auto* const slice = IsEmpty() ? nullptr : dynamic_cast<IVParSetPolyline2D*>(par);
    if (!slice || slice->GetDistanceBeyondSlice(m_z) > 0)
        return true;
    std::vector<Vec3f> points;
    for (const MPolyLine2DRef& polyline : m_polylines) {
        points.clear();
        for (const Vec2i point : polyline->GetPoints())
            points.push_back(AtHeight(point, m_z));
        DrawProjectedPolyline(engine, dc, points, false);
    }
    return true;
}

void MSetPolyLine2D::ApplyTransform(const MTransform& transform)
{
    for (const MPolyLine2DRef& polyline : m_polylines)
        polyline->ApplyTransform(transform);
}

bool MSetPolyLine2D::Write(MFileStream& stream) const
{
    return stream.WriteValues(int32_t{GetCount()}, m_z) && WritePolylineBounds(stream, m_bounds)
           && std::ranges::all_of(
               m_polylines, [&stream](const MPolyLine2DRef& polyline) { return polyline->WriteTo(stream); });
}

bool MSetPolyLine2D::Read(MFileStream& stream)
{
    int32_t count = 0;
    if (!stream.ReadValues(count, m_z) || count < 0 || !ReadPolylineBounds(stream, m_bounds))
        return false;
    // The height stored with an empty layer is dropped, so that the next polyline added can set
    // it.
    if (count == 0)
        m_z = kUnsetHeight;
    for (int i = 0; i < count; ++i) {
        MPolyLine2DRef polyline;
        if (!polyline.New().ReadFrom(stream))
            return false;
        // This must come before AddPolyline, which would otherwise give a layer without a height
        // the polyline's stored one.
        polyline->SetHeight(m_z);
        AddPolyline(std::move(polyline));
    }
    // The stored bounds have replaced the earlier ones, so polylines that were in the layer before
    // reading have to be joined in again.
    WidenBounds();
    return true;
}
