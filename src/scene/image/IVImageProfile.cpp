/*
 * Samples grey values along a line on a slice and draws that line as an arrow wherever the same
 * slice is shown. SetLine has to come before Compute, which reads the ends, and SetSlice before
 * Draw2D, which compares the remembered plane with the one the engine shows. The ends are kept in
 * slice pixels and pass through the engine's buffer-to-output matrix when drawn.
 */
#include "scene/image/IVImageProfile.h"

#include "imaging/pixels/MStridedView.h"
#include "scene/engine/IVEngine.h"
#include "scene/image/SliceAxes.h"
#include "scene/parameters/IVParBaseLine.h"

M_REGISTER_CLASS(IVImageProfile, IVObjectMouse);

namespace {

// In pixels.
constexpr int kStartRadius = 4;
constexpr double kWingLength = 10;
/// Between a wing of the arrow and its shaft.
constexpr double kWingAngle = kPi / 8;

void DrawArrow(MDeviceContext& dc, MPoint start, MPoint end)
{
    dc.DrawLine(start, end);
    dc.Ellipse(MRect().Moved(start).Inflated(kStartRadius, kStartRadius));

    // The angle points from the tip back to the start, so the wings, 22.5 degrees to either side,
    // trail behind the tip.
    const double backwards = std::atan2(start.y - end.y, start.x - end.x);
    const auto wing = [end](double angle) {
        return MPoint{TruncateTo(end.x + kWingLength * std::cos(angle)),
                      TruncateTo(end.y + kWingLength * std::sin(angle))};
    };
    dc.Polygon(std::array{end, wing(backwards - kWingAngle), wing(backwards + kWingAngle)});
}

} // namespace

IVImageProfile::IVImageProfile()
{
    SetKindMask(DrawPass::Overlay);
}

void IVImageProfile::SetLine(Vec3f start, Vec3f end, MPoint startInPane, MPoint endInPane)
{
    m_start = start;
    m_end = end;
    m_startInPane = startInPane;
    m_endInPane = endInPane;
}

void IVImageProfile::SetSlice(const IVParImageSeg3D& parameter)
{
    m_kind = parameter.kind;
    m_plane = parameter.plane;
}

void IVImageProfile::Compute(const MStridedView& slice, const MGreyTableRef& greyTable)
{
    const MGreyTable table = greyTable ? *greyTable : MGreyTable();
    const Vec2d start = m_start.XY().As<double>();
    // One step fewer than samples, so that the last sample falls on the end: from x = 0 to 1022
    // the step is 2 and sample 511 lies at 1022.
    const Vec2d step = (m_end.XY().As<double>() - start) / (kSampleCount - 1);
    m_minimum = UINT16_MAX;
    m_maximum = 0;
    // Samples off the slice keep this value. If all are off, the minimum stays 65535 and the
    // maximum 0.
    m_values.assign(kSampleCount, kOutsideValue);
    for (int i = 0; i < kSampleCount; ++i) {
        const Vec2d point = start + step * i;
        const MPoint pixel{TruncateTo(point.x + 0.5), TruncateTo(point.y + 0.5)};
        if (slice.Contains(pixel.x, pixel.y)) {
            m_values[i] = table.ToGrey(slice.At(pixel.x, pixel.y));
            m_minimum = std::min(m_minimum, m_values[i]);
            m_maximum = std::max(m_maximum, m_values[i]);
        }
    }
}

// Moves the ends alone; the sampled values stay as they are until the next Compute.
void IVImageProfile::ApplyTransform(const MTransform& transform)
{
    m_start = transform.Apply(m_start);
    m_end = transform.Apply(m_end);
}

bool IVImageProfile::LiesOn(const IVParImageSeg3D& parameter) const
{
    if (parameter.kind != m_kind)
        return false;
    // The depth would not do: it counts from the centre of the view point, which moves with the slice.
    const MSlicePlane& plane = parameter.plane;
    // Compares whole slice indices, so origins at 41.2 and 41.9 count as the same slice.
    if (const auto axes = GetSliceAxes(m_kind))
        return TruncateTo(plane.origin[axes->across]) == TruncateTo(m_plane.origin[axes->across]);
    // A resampled plane has to match exactly, as it has no index to compare.
    return plane.origin == m_plane.origin && plane.direction == m_plane.direction;
}

bool IVImageProfile::Draw2D(IVEngine& engine, IVPar* par, MDeviceContext& dc, DrawPass)
{
    const auto* const look = dynamic_cast<IVParBaseLine*>(par);
    if (!look || !engine.SetParameter(*look))
        return false;
    const auto* const shown = dynamic_cast<IVParImageSeg3D*>(engine.GetActiveParameter());
    // Being on another slice is no failure, hence true without an arrow.
    if (!shown || !LiesOn(*shown))
        return true;

    const auto toPane = [&engine](Vec3f pixel) {
        const Vec3f point = engine.GetBufferToOutput().Apply(pixel);
        return MPoint{TruncateTo(point.x), TruncateTo(point.y)};
    };
    const MSavedDC saved(dc);
    dc.SelectPen({PenStyle::Solid, 0, look->line.colour, &dc});
    dc.SelectBrush(MBrush(look->line.colour, &dc));
    DrawArrow(dc, toPane(m_start), toPane(m_end));
    return true;
}
