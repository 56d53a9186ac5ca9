#pragma once

#include "core/geometry/MRect.h"
#include "scene/base/IVObjectMouse.h"

class CPeloryNTDoc;

/// What the mouse does in a view while no scene object takes the event. Each view has one of every tool.
/// In the events that a tool gets, the parameter is null and the engine has no particular object placed.
class MMouseTool {
public:
    /// Who is offered an event first.
    enum class Priority { Tool, Objects };
    /// A one-shot tool is given up after one click.
    enum class Lifetime { Lasting, OneShot };

    MMouseTool(MouseToolId id, Priority priority, Lifetime lifetime = Lifetime::Lasting)
        : m_id(id)
        , m_priority(priority)
        , m_lifetime(lifetime)
    {
    }
    MMouseTool(const MMouseTool&) = delete;
    MMouseTool& operator=(const MMouseTool&) = delete;
    virtual ~MMouseTool() = default;

    [[nodiscard]] MouseToolId GetId() const { return m_id; }
    [[nodiscard]] bool HasObjectsFirst() const { return m_priority == Priority::Objects; }
    [[nodiscard]] bool IsOneShot() const { return m_lifetime == Lifetime::OneShot; }

    /// When the pane is set up, and again whenever the axes of the document have changed.
    virtual void AttachDocument(CPeloryNTDoc&) {}

    /// False shows no menu, so that the right click comes to the tool.
    virtual bool AddPopupItems(MPopupMenu&) { return true; }
    /// Cursor::Unchanged leaves the choice to the view.
    [[nodiscard]] virtual Cursor SetCursor(const MMouseEvent&) { return Cursor::Unchanged; }

    /// True to get the drags and the release of this press.
    virtual bool OnLButtonDown(const MMouseEvent&) { return false; }
    virtual void OnLButtonDrag(const MMouseEvent&) {}
    virtual void OnLButtonUp(const MMouseEvent&) {}
    virtual void OnLButtonDblClk(const MMouseEvent&) {}
    virtual bool OnRButtonDown(const MMouseEvent&) { return false; }
    virtual void OnRButtonDrag(const MMouseEvent&) {}
    virtual void OnRButtonUp(const MMouseEvent&) {}
    virtual void OnMouseMove(const MMouseEvent&) {}

    /// For the tool's own popup items; true when handled.
    virtual bool OnCommand(PopupCommand, IVEngine&) { return false; }
    virtual bool OnUpdateCommandUI(MPopupItem&, IVEngine&) { return false; }

    /// The pane is about to be drawn afresh, which wipes out whatever the tool has drawn by inversion.
    virtual void OnRedraw() {}
    /// Another tool has become the active one.
    virtual void OnDeactivate() {}
    /// The user has chosen this tool afresh, or pressed Escape: whatever it has begun and not finished is
    /// dropped, and it starts over.
    virtual void GiveUp() {}

private:
    MouseToolId m_id;
    Priority m_priority;
    Lifetime m_lifetime;
};

/// Leaves the work to the scene objects, which learn from its id what is wanted.
class MPlainMouseTool : public MMouseTool {
public:
    explicit MPlainMouseTool(MouseToolId id, Lifetime lifetime = Lifetime::Lasting)
        : MMouseTool(id, Priority::Objects, lifetime)
    {
    }
};

[[nodiscard]] inline MPoint PixelOf(const MMouseEvent& event)
{
    return {TruncateTo(event.point.x), TruncateTo(event.point.y)};
}
