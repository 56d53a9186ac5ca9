/*
 * Lets the user select a contour by dragging a rectangle in a slice view. HitTest claims the mouse
 * for one tool, and the button handlers act only on that hit: pressing starts the band, dragging
 * redraws it, and releasing copies the polyline it touches from the source slot to the target
 * slot. The band lives in m_band between these events.
 */
#include "core/feedback/Messages.h"
#include "scene/engine/IVEngine.h"
#include "scene/polylines/IVParSetPolyline2D.h"
#include "scene/polylines/MLayerdBaseGlobal.h"

namespace {

/// No two shapes are this near, so only the polyline that was picked moves.
constexpr float kMatchNothing = -1;

/// Doing this twice leaves the picture as it was.
void ToggleFrame(MDeviceContext& dc, const MRect& frame)
{
    const MSavedDC saved(dc);
    dc.SetPixelMapping();
    dc.SelectPen({PenStyle::Solid, 0, IVColor::Yellow});
    dc.SelectBrush(MBrush::Hollow());
    dc.SetRasterOp(RasterOp::Xor);
    dc.Rectangle(frame);
}

Vec2i Truncated(Vec2f point)
{
    return {TruncateTo(point.x), TruncateTo(point.y)};
}

std::vector<int> FindPolylinesIn(const MSetPolyLine2D& layer, const MExtents& rect)
{
    std::vector<int> hits;
    for (int i = 0; i < layer.GetCount(); ++i) {
        if (layer.GetPolylines()[i]->HitsRect(rect))
            hits.push_back(i);
    }
    return hits;
}

} // namespace

bool MLayerdBaseGlobal::AddPopupItems(IVPar*, MPopupMenu&, int)
{
    return false;
}

int MLayerdBaseGlobal::HitTest(const MMouseEvent& event)
{
    return event.tool == MouseToolId::PolylineGrow ? kHit : kMiss;
}

Cursor MLayerdBaseGlobal::SetCursor(const MMouseEvent& event)
{
    return event.hitCode == kHit ? Cursor::Crosshair : Cursor::Unchanged;
}

bool MLayerdBaseGlobal::OnLButtonDown(const MMouseEvent& event)
{
    if (event.hitCode != kHit)
        return false;
    // Forgetting the drawn frame keeps the first drag from toggling a frame of an earlier
    // selection.
    m_band = {event.point.XY(), event.point.XY(), std::nullopt};
    return true;
}

void MLayerdBaseGlobal::OnLButtonDrag(const MMouseEvent& event)
{
    if (event.hitCode == kHit)
        DrawBand(event.engine.GetDC(), event.point.XY());
}

void MLayerdBaseGlobal::OnLButtonUp(const MMouseEvent& event)
{
    if (event.hitCode == kHit)
        SelectInBand(event.engine);
}

void MLayerdBaseGlobal::DrawBand(MDeviceContext* dc, Vec2f end)
{
    // Recorded before the device context is tested, so the selection works even when nothing can
    // be drawn.
    m_band.end = end;
    if (!dc)
        return;
    // The old frame has to be toggled off before the new one is stored over it.
    if (m_band.drawn)
        ToggleFrame(*dc, *m_band.drawn);
    const MPoint from = Truncated(m_band.start);
    const MPoint to = Truncated(end);
    // Kept in device pixels, so that the erasing pass meets exactly the pixels that were drawn.
    m_band.drawn = dc->LPtoDP(MRect{from.x, from.y, to.x, to.y});
    ToggleFrame(*dc, *m_band.drawn);
}

void MLayerdBaseGlobal::SelectInBand(IVEngine& engine)
{
    // DeviceToWorld depends on this transform; the corners must come out in the units of the
    // polylines.
    engine.SetObjectTransformFor(*this);
    const auto toUnits = [&engine](Vec2f corner) {
        return Truncated(engine.DeviceToWorld({corner.x, corner.y, 0}).XY());
    };
    MExtents rect;
    // Adding both corners as points orders them, so the user may drag in any direction.
    rect.AddPoints(std::array{toUnits(m_band.start), toUnits(m_band.end)});

    PickPolylineInRect(engine, rect, m_autoMultiSelect ? m_matchThreshold : kMatchNothing);
    m_slots[GetTargetSlot()].used = true;
    SendChanged(engine);
}

void MLayerdBaseGlobal::PickPolylineInRect(const IVEngine& engine, const MExtents& rect, float threshold)
{
    const IVParSetPolyline2D slice = GetShownSlice(engine);
    // This reference stays valid when GetTargetSlot adds a slot further down, since the deque
    // grows only at its end.
    MPolylineSet& source = GetSet(GetSourceSlot());
    std::vector<int> hits;
    int layer = -1;
    // The hits are tested before the layer is advanced, so the loop stops with the number of the
    // layer that was hit. If layers 0 and 1 are outside the slice and 2 has a hit, layer stays 2.
    // Without a hit it ends at the layer count.
    while (hits.empty() && ++layer < source.GetLayerCount()) {
        if (slice.GetDistanceBeyondSlice(source.GetLayer(layer).GetHeight()) < 0)
            hits = FindPolylinesIn(source.GetLayer(layer), rect);
    }

    // Several hits leave the target's polylines unchanged. With no hit SelectFrom is still called,
    // with -1 for the polyline.
    if (hits.size() > 1)
        Informf("More than one polyline selected");
    else
        GetSet(GetTargetSlot()).SelectFrom(source, layer, hits.empty() ? -1 : hits.front(), threshold);
}
