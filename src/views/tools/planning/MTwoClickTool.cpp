/*
 * Takes the point at the press but counts the click at the release, and both must pass CanClick.
 * The first release stores the point in the shared reference; the second, in whichever pane, takes
 * it out and creates the object.
 */
#include "views/tools/planning/MTwoClickTool.h"

void MTwoClickTool::AttachDocument(CPeloryNTDoc& document)
{
    MCreateTool::AttachDocument(document);
    m_firstClick.reset();
}

void MTwoClickTool::GiveUp()
{
    m_firstClick.reset();
    MRubberLineTool::OnDeactivate();
}

Cursor MTwoClickTool::SetCursor(const MMouseEvent& event)
{
    return CanClick(event) ? MCreateTool::SetCursor(event) : Cursor::Unchanged;
}

bool MTwoClickTool::OnLButtonDown(const MMouseEvent& event)
{
    if (!CanClick(event))
        return false;
    m_press = ToWorld(event);
    m_pressPixel = PixelOf(event);
    return true;
}

void MTwoClickTool::OnLButtonUp(const MMouseEvent& event)
{
    if (!CanClick(event))
        return;
    SetAnchorPixel(m_press, m_pressPixel);
    // Emptied before Create runs, so the next click starts a new object.
    if (const std::optional<Vec3f> first = std::exchange(m_firstClick, std::nullopt))
        Create(event.engine, *first, m_press);
    else
        m_firstClick = m_press;
}
