#pragma once

#include "scene/engine/IVEngineLinkedArray.h"
#include "scene/notices/MUpdateMouse.h"
#include "views/mouse/MMouseTool.h"

/// What a mouse controller needs of its pane.
class MMouseHost {
public:
    virtual ~MMouseHost() = default;
    /// Draws into the picture of the pane.
    [[nodiscard]] virtual MDeviceContext& GetClientDC() = 0;
    virtual void Invalidate() = 0;
    /// Shows the items, followed by the view's own when asked. Answers which of the given ones was chosen.
    virtual std::optional<PopupCommand> TrackPopupMenu(const MPopupMenu& menu, bool withViewItems,
                                                       MPoint at) = 0;
};

/// Takes the mouse events of one pane to the scene object under the pointer or to the active tool. A tool
/// becomes active by a notice, so that all panes of the document change together.
class MMouseController : public MEngineController {
public:
    enum class Button { Left, Right };

    explicit MMouseController(MMouseHost& host)
        : m_host(host)
    {
    }

    /// In whose name notices are sent, by the controller and by its engines.
    void SetWindows(NoticeSender view, MNoticeTarget* document);
    // Neither engines nor tools are owned. The first tool that is added is active.
    void AddEngine(IVEngine& engine) override;
    void AddTool(MMouseTool& tool) { m_tools.Add(&tool); }
    void ClearEngines() override;
    void ClearAll();

    [[nodiscard]] MMouseTool* GetActiveTool() const { return m_tools.empty() ? nullptr : m_tools.front(); }
    [[nodiscard]] MouseToolId GetActiveToolId() const;
    /// Fills the notice in and sends it.
    void SelectTool(const MMouseTool& tool, MUpdateMouse&& notice = {});
    /// Does nothing when the tool is active already, or is not one of this controller's.
    void SelectToolById(MouseToolId id, MUpdateMouse&& notice = {});
    /// Returns to the tool that was active before.
    void DeselectTool();
    /// The answer to a notice. A controller that lacks the tool selects for as long as the tool is in use.
    void ActivateTool(const MUpdateMouse& notice);

    void OnButtonDown(Button button, MMouseKeys keys, MPoint point);
    void OnButtonUp(Button button, MMouseKeys keys, MPoint point);
    void OnLButtonDblClk(MMouseKeys keys, MPoint point);
    void OnMouseMove(MMouseKeys keys, MPoint point);
    /// Cursor::Unchanged when neither an object nor the tool has one.
    [[nodiscard]] Cursor OnSetCursor(MPoint point);
    /// True when a menu was shown.
    bool OnContextMenu(MPoint point);

private:
    /// The object that has the mouse. It is held, because its own handler may remove it from the scene.
    struct Hit {
        MRefHandle<IVObjectMouse> object;
        MRefHandle<IVPar> par;
        int code = IVObjectMouse::kMiss;
    };
    class Event;

    [[nodiscard]] int FindTool(MouseToolId id) const;
    void MoveToolToFront(int index);
    bool FindEngine(MPoint point);
    [[nodiscard]] Hit FindHit(Event& event) const;
    [[nodiscard]] bool ObjectHasMouse(const Hit& hit) const;
    void RunPopup(Event& event, const Hit& hit, MPopupMenu& menu, MPoint point);
    void EndOneShotTool(const MMouseTool& tool);

    MMouseHost& m_host;
    NoticeSender m_view = nullptr;
    MNoticeTarget* m_document = nullptr;
    /// The active one first, then in the order of their last use.
    MPtrArray<MMouseTool> m_tools;
    std::vector<MRefHandle<IVEngine>> m_engines;
    /// The tool that the other panes use and this one lacks, and the one that was active here before.
    std::optional<std::pair<MouseToolId, MouseToolId>> m_fallback;

    /// That of the last event; during a drag it stays that of the press.
    MRefHandle<IVEngine> m_engine;
    Hit m_current;
    /// Of the last left release, for the double click that may follow.
    Hit m_previous;
    std::optional<Button> m_captured;
};
