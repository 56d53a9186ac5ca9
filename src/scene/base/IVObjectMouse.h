#pragma once

#include "render/raster/Depth.h"
#include "scene/base/IVObject.h"
#include "scene/interaction/Cursor.h"
#include "scene/interaction/MPopupMenu.h"
#include "scene/interaction/MouseToolId.h"

/// The buttons and keys that are down.
struct MMouseKeys {
    bool left = false;
    bool right = false;
    bool middle = false;
    bool shift = false;
    bool control = false;
};

/// What an object learns about the mouse. The engine is in pixel mapping, draws onto the pane, and has the
/// placement of the object's scene entry as its object transform.
struct MMouseEvent {
    IVEngine& engine;
    /// The parameter of the scene entry; may be null.
    IVPar* par = nullptr;
    /// x and y in pixels of the pane; z is the depth there (larger is nearer), or kNoDepth.
    Vec3f point;
    MouseToolId tool = MouseToolId::Selection;
    MMouseKeys keys{};
    /// What HitTest() answered when the object got the mouse.
    int hitCode = 0;

    [[nodiscard]] bool HasDepth() const { return point.z != kNoDepth; }
};

/// A scene object that answers the mouse. With the defaults it is never hit, and so hears nothing more.
class IVObjectMouse : public virtual IVObject {
    M_DECLARE_CLASS(IVObjectMouse)

    static constexpr int kMiss = 0;
    /// The hit code of objects that have only one.
    static constexpr int kHit = 1;

    /// True to show the menu.
    virtual bool AddPopupItems(IVPar* par, MPopupMenu& menu, int hitCode);
    /// kMiss, or a code of the object's own choosing.
    [[nodiscard]] virtual int HitTest(const MMouseEvent& event);
    /// Answers the cursor that the view is to show.
    [[nodiscard]] virtual Cursor SetCursor(const MMouseEvent& event);

    /// True to get the drags and the release of this press.
    virtual bool OnLButtonDown(const MMouseEvent& event);
    virtual void OnLButtonUp(const MMouseEvent& event);
    virtual void OnLButtonDblClk(const MMouseEvent& event);
    virtual bool OnRButtonDown(const MMouseEvent& event);
    virtual void OnRButtonUp(const MMouseEvent& event);
    virtual void OnLButtonDrag(const MMouseEvent& event);
    virtual void OnRButtonDrag(const MMouseEvent& event);

    /// True when handled. Notices go out in the name of the engine's view.
    virtual bool OnCommand(PopupCommand command, IVPar* par, IVEngine& engine);
    /// Enables or checks an item before the menu shows; true when handled.
    virtual bool OnUpdateCommandUI(MPopupItem& item, IVPar* par, IVEngine& engine);

protected:
    /// Asks the document to remove the object, which stays alive until the notice is delivered.
    void SendDeleted(const IVEngine& engine);
    /// Has the views redraw the object, and marks the document modified.
    void SendChanged(const IVEngine& engine);
};
