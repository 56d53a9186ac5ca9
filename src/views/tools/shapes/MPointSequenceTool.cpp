/*
 * Gathers one point per click until the wanted number is reached or a double click ends the
 * series, then has the derived class build an object from them and delivers it. The points lie in
 * a list that all panes share under the tool's id, while the point being dragged and its mark
 * belong to this tool alone.
 */
#include "views/tools/shapes/MPointSequenceTool.h"

#include "render/context/MDeviceContext.h"
#include "scene/engine/IVEngine.h"
#include "views/tools/ToolsOfAllPanes.h"

MPointSequenceTool::MPointSequenceTool(MouseToolId id, size_t clickCount, Release release, Cursor cursor)
    : MCreateTool(id, cursor)
    , m_clickCount(clickCount)
    , m_release(release)
{
    // Clicks left under this id would otherwise count towards the new series.
    GetClicks().clear();
}

std::vector<Vec3f>& MPointSequenceTool::GetClicks() const
{
    return ToolsOfAllPanes().clickSeries[GetId()];
}

bool MPointSequenceTool::OnLButtonDown(const MMouseEvent& event)
{
    m_mark.reset();
    if (event.HasDepth())
        m_current = ToWorld(event);
    return event.HasDepth();
}

void MPointSequenceTool::OnLButtonDrag(const MMouseEvent& event)
{
    if (!event.HasDepth())
        return;
    m_current = ToWorld(event);
    ShowMark(*event.engine.GetDC(), PixelOf(event));
}

void MPointSequenceTool::OnLButtonUp(const MMouseEvent& event)
{
    if (m_release == Release::HeldOverSurface && !event.HasDepth())
        return;
    GetClicks().push_back(m_release == Release::Position && event.HasDepth() ? ToWorld(event) : m_current);
    if (GetClicks().size() == m_clickCount)
        Finish(event.engine);
}

void MPointSequenceTool::OnLButtonDblClk(const MMouseEvent& event)
{
    if (m_clickCount == kUntilDoubleClick && GetClicks().size() >= 2)
        Finish(event.engine);
}

void MPointSequenceTool::ShowMark(MDeviceContext& dc, std::optional<MPoint> place)
{
    const MSavedDC saved(dc);
    dc.SetRasterOp(RasterOp::Not);
    // The first pass inverts the old mark away and the second draws the new one. An empty place
    // thus only removes the mark.
    for (const std::optional<MPoint> mark : {std::exchange(m_mark, place), place}) {
        if (mark)
            dc.DrawLine(*mark, *mark + MPoint{1, 1});
    }
}

void MPointSequenceTool::Finish(IVEngine& engine)
{
    // The series is emptied before Build sees it, so it starts afresh even when no object comes
    // out.
    if (const MRefHandle<IVObject> object = Build(std::exchange(GetClicks(), {}))) {
        object->SetAxis(GetAxis());
        Deliver(engine, *object);
    }
}
