/*
 * Collects the points of a polyline until a double click or a right click finishes it. A press
 * only notes its place; the release adds the point, preceded by the bends of the surface when both
 * clicks lie on strips of the same panoramic image. m_place belongs to the last of m_points, so
 * the two must change together. Finish then gets the whole series.
 */
#include "views/tools/planning/MPolylineCreateTool.h"

#include "dental/PlanningDisplay.h"
#include "dental/reslices/IVParImageSeg3DReslice.h"
#include "dental/reslices/IVResliceSetPanoramic.h"
#include "render/context/MDeviceContext.h"
#include "scene/engine/IVEngine.h"

namespace {

/// In millimetres: a click nearer than this to the last point adds none.
constexpr float kLeastStep = 1;
constexpr int kMarkerRadius = 2;
/// In millimetres: a bend this near to a point that the path has already is left out.
constexpr float kSamePoint = 1e-3F;

} // namespace

void MPolylineCreateTool::AttachDocument(CPeloryNTDoc& document)
{
    MCreateTool::AttachDocument(document);
    // With other axes they would mean other places.
    m_points.clear();
    m_place.reset();
}

std::optional<Vec3f> MPolylineCreateTool::GetAnchor() const
{
    return m_points.empty() ? std::nullopt : std::optional(m_points.back());
}

bool MPolylineCreateTool::OnLButtonDown(const MMouseEvent& event)
{
    if (!event.HasDepth())
        return false;
    m_press = ToWorld(event);
    m_pressPixel = PixelOf(event);
    m_pressPlace = FindStripPlace(event.engine);
    return true;
}

// Empty when no reslice is shown, when its set is not panoramic, or when the set has no index for
// it. The path to such a click is a straight line.
std::optional<MPolylineCreateTool::StripPlace> MPolylineCreateTool::FindStripPlace(const IVEngine& engine)
{
    const auto* const parameter = dynamic_cast<const IVParImageSeg3DReslice*>(engine.GetActiveParameter());
    const IVReslice* const strip = parameter ? parameter->GetReslice() : nullptr;
    auto* const image = strip ? dynamic_cast<IVResliceSetPanoramic*>(strip->GetSet()) : nullptr;
    const std::optional<int> index = image ? image->GetStripIndex(*strip) : std::nullopt;
    if (!index)
        return std::nullopt;
    return StripPlace{MRefHandle<IVResliceSetPanoramic>(image), *index};
}

std::vector<Vec3f> MPolylineCreateTool::FollowSurfaceToPress() const
{
    if (!m_place || !m_pressPlace || m_place->image != m_pressPlace->image || m_points.empty())
        return {};
    const IVResliceSetPanoramic& image = *m_pressPlace->image;
    const IVReslice* const strip = image.GetReslice(m_pressPlace->strip);
    if (!strip)
        return {};
    // BendsBetween works in the coordinates of the strip, so points go in by the inverse and come
    // back by the matrix.
    const MTransform toTool = strip->GetRelativeMatrix(GetAxis());
    std::vector<Vec3f> path;
    for (const Vec3f bend : image.BendsBetween(toTool.ApplyInverse(m_points.back()), m_place->strip,
                                               toTool.ApplyInverse(m_press), m_pressPlace->strip)) {
        const Vec3f point = toTool.Apply(bend);
        const Vec3f last = path.empty() ? m_points.back() : path.back();
        // The caller adds the press itself, so a bend at either end would double a point.
        if (Length(point - last) > kSamePoint && Length(point - m_press) > kSamePoint)
            path.push_back(point);
    }
    return path;
}

void MPolylineCreateTool::OnLButtonUp(const MMouseEvent& event)
{
    const std::optional<Vec3f> anchor = GetAnchor();
    // The first point counts even if the button comes up where nothing is drawn. Later ones need
    // depth there and a distance of at least 1 mm: 0.6 is ignored, 1.0 counts.
    if (anchor && (!event.HasDepth() || Length(m_press - *anchor) < kLeastStep))
        return;

    // Fetched before SetAnchorPixel() below replaces the anchor.
    const MPoint from = anchor ? GetAnchorPixel(event.engine, *anchor) : m_pressPixel;
    // Must run before the press and its place are stored, for it starts from the previous point
    // and m_place.
    std::ranges::copy(FollowSurfaceToPress(), std::back_inserter(m_points));
    m_points.push_back(m_press);
    m_place = m_pressPlace;
    SetAnchorPixel(m_press, m_pressPixel);

    MDeviceContext& dc = *event.engine.GetDC();
    const MSavedDC saved(dc);
    dc.SelectPen({PenStyle::Solid, 1, IVColor::White});
    dc.SelectBrush(MBrush::Hollow());
    dc.DrawLine(from, m_pressPixel);
    DrawMarker(dc, m_pressPixel, kMarkerRadius);
}

void MPolylineCreateTool::OnLButtonDblClk(const MMouseEvent& event)
{
    // One point makes no line; it is kept, and the series can go on.
    if (m_points.size() < 2)
        return;
    m_place.reset();
    // The series is emptied before Finish runs, so the next one starts afresh.
    Finish(event.engine, std::exchange(m_points, {}));
    SwitchTo(event.engine, MouseToolId::Selection);
}

bool MPolylineCreateTool::OnRButtonDown(const MMouseEvent& event)
{
    // Adds the point of the right click first, if there is depth. Without it the click still
    // finishes the points there are.
    if (OnLButtonDown(event))
        OnLButtonUp(event);
    OnLButtonDblClk(event);
    return true;
}
