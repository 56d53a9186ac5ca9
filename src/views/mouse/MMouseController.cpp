/*
 * Routes the mouse events of a pane. An event first picks the engine under the pointer, then an
 * Event object prepares that engine, and FindHit looks for a scene object if the active tool lets
 * objects go first; otherwise the tool gets the event. A press that its handler keeps is captured,
 * so drags and the release go to the same engine and object without a new search. Tools change
 * only when a notice comes back through ActivateTool, which reorders the list whose front is the
 * active tool.
 */
#include "views/mouse/MMouseController.h"

#include "render/context/MDeviceContext.h"
#include "scene/base/IVScene.h"

/// While it lives, the engine of the event draws onto the pane in pixel mapping.
class MMouseController::Event {
public:
    // Needs m_engine to be set, so callers run FindEngine first or rely on a captured press. The
    // engine is held by a handle and outlives a handler that clears the controller's engines. The
    // depth is read only after the device context and pixel mapping are in place.
    Event(const MMouseController& controller, MMouseKeys keys, MPoint point)
        : m_host(controller.m_host)
        , m_engine(controller.m_engine)
        , m_saved(m_host.GetClientDC())
        , m_event{*m_engine, nullptr, {}, controller.GetActiveToolId(), keys}
    {
        m_engine->SetDC(&m_host.GetClientDC());
        m_engine->SetMappingMode(MappingMode::Pixel);
        const Vec2f position = point.As<float>();
        m_event.point = {position.x, position.y, m_engine->GetDepthAtOutput(position)};
    }

    /// A tool only changes the view point. However many drags come, the picture is drawn once, for the last.
    ~Event()
    {
        if (m_engine->GetViewPoint() && m_engine->GetViewPoint()->IsChanged()
            && m_engine->GetScene()->GetCount() > 0)
            m_host.Invalidate();
    }

    [[nodiscard]] IVEngine& GetEngine() const { return *m_engine; }
    [[nodiscard]] const MMouseEvent& ForTool() const { return m_event; }

    /// Also places the object in the engine.
    [[nodiscard]] MMouseEvent ForObject(const Hit& hit) const
    {
        const IVScene& scene = *m_engine->GetScene();
        const int entry = scene.FindEntryByPointers(hit.object.Get(), hit.par.Get());
        // An object that has left the scene is not found, and the engine then keeps the transform
        // it has.
        if (entry < scene.GetCount())
            m_engine->SetObjectTransform(scene.GetEntryMatrix(entry), MappingMode::Pixel);
        return {*m_engine, hit.par.Get(), m_event.point, m_event.tool, m_event.keys, hit.code};
    }

private:
    MMouseHost& m_host;
    MRefHandle<IVEngine> m_engine;
    MSavedDC m_saved;
    MMouseEvent m_event;
};

// Passes the windows on to the engines already here; AddEngine does the same for later ones.
void MMouseController::SetWindows(NoticeSender view, MNoticeTarget* document)
{
    m_view = view;
    m_document = document;
    for (const MRefHandle<IVEngine>& engine : m_engines)
        engine->SetWindows(view, document);
}

void MMouseController::AddEngine(IVEngine& engine)
{
    engine.SetWindows(m_view, m_document);
    m_engines.emplace_back(&engine);
}

void MMouseController::ClearEngines()
{
    // The capture and both hits belong to the engines that go, so all of them are dropped
    // together. This keeps the rule that a captured press has an engine.
    m_engines.clear();
    m_engine.Release();
    m_current = m_previous = {};
    m_captured.reset();
}

void MMouseController::ClearAll()
{
    // The tool is told while the engines are still here and before the list is emptied.
    if (MMouseTool* tool = GetActiveTool())
        tool->OnDeactivate();
    ClearEngines();
    m_tools.clear();
    m_fallback.reset();
}

MouseToolId MMouseController::GetActiveToolId() const
{
    return m_tools.empty() ? MouseToolId::Selection : m_tools.front()->GetId();
}

int MMouseController::FindTool(MouseToolId id) const
{
    for (int index = 0; index < m_tools.GetCount(); ++index) {
        if (m_tools[index]->GetId() == id)
            return index;
    }
    return -1;
}

// Only sends the notice; the list of tools stays as it is until ActivateTool receives one.
void MMouseController::SelectTool(const MMouseTool& tool, MUpdateMouse&& notice)
{
    notice.SetWindows(m_view, m_document);
    notice.tool = tool.GetId();
    notice.temporary = tool.IsOneShot();
    notice.Send();
}

void MMouseController::SelectToolById(MouseToolId id, MUpdateMouse&& notice)
{
    // Index 0 is the active tool and -1 a missing one, so both are left out.
    if (const int index = FindTool(id); index > 0)
        SelectTool(*m_tools[index], std::move(notice));
}

void MMouseController::DeselectTool()
{
    if (m_tools.size() < 2)
        return;
    // Names the tool to return to as well as the one given up, since other panes may have their
    // tools in another order.
    MUpdateMouse notice(m_view, m_document, m_tools[1]->GetId());
    notice.temporary = m_tools[0]->IsOneShot();
    notice.back = true;
    notice.givenUp = m_tools[0]->GetId();
    notice.SendQuiet();
}

void MMouseController::MoveToolToFront(int index)
{
    if (index <= 0)
        return;
    m_tools.front()->OnDeactivate();
    // Brings one tool forward and keeps the order of the rest: with A, B, C, D and index 2 the
    // list becomes C, A, B, D.
    std::rotate(m_tools.begin(), m_tools.begin() + index, m_tools.begin() + index + 1);
}

void MMouseController::ActivateTool(const MUpdateMouse& notice)
{
    // The remembered pair holds for the next notice only, whatever that one says.
    const auto fallback = std::exchange(m_fallback, std::nullopt);
    if (!notice.back) {
        const int index = FindTool(notice.tool);
        // Must be noted before the list is reordered, while the old active tool is still in front.
        // If A is active and a notice asks for a missing X, the pair is X and A, and Selection
        // comes forward.
        if (index < 0)
            m_fallback = {notice.tool, GetActiveToolId()};
        else if (index == 0)
            m_tools.front()->GiveUp();
        MoveToolToFront(index < 0 ? FindTool(MouseToolId::Selection) : index);
    } else if (m_tools.size() > 1 && GetActiveToolId() == notice.givenUp) {
        m_tools.front()->OnDeactivate();
        // The tool given up goes to the very end, not to second place: A, B, C becomes B, C, A.
        // Giving up B next leads to C and not back to A.
        std::rotate(m_tools.begin(), m_tools.begin() + 1, m_tools.end());
    } else if (fallback && fallback->first == notice.givenUp) {
        // The tool given up was one this pane lacks, so the pane goes back to the tool it had
        // before.
        MoveToolToFront(FindTool(fallback->second));
    }
}

bool MMouseController::FindEngine(MPoint point)
{
    for (const MRefHandle<IVEngine>& engine : m_engines) {
        // A lone engine takes points outside its viewport too. Success also means that there is a
        // scene and an active tool, which the callers use without asking again. On failure
        // m_engine stays that of the last event.
        if (engine->GetScene() && !m_tools.empty()
            && (m_engines.size() == 1 || engine->IsInViewport(point))) {
            m_engine = engine;
            return true;
        }
    }
    return false;
}

MMouseController::Hit MMouseController::FindHit(Event& event) const
{
    const IVScene& scene = *event.GetEngine().GetScene();
    // With a tool that goes first the loop does not run at all, and the empty hit sends the event
    // to the tool.
    for (int step = 0; step < scene.GetCount() && GetActiveTool()->HasObjectsFirst(); ++step) {
        const IVScene::Entry& entry =
            scene.GetEntries()[scene.GetPickIndex(step, event.GetEngine().GetActiveIndex())];
        Hit hit{entry.object.As<IVObjectMouse>(), entry.par};
        if (!hit.object || !entry.IsShown())
            continue;
        // ForObject places the object in the engine, which the hit test needs for its coordinates.
        hit.code = hit.object->HitTest(event.ForObject(hit));
        if (hit.code != IVObjectMouse::kMiss)
            return hit;
    }
    return {};
}

bool MMouseController::ObjectHasMouse(const Hit& hit) const
{
    // The tool is asked again because it may have changed since the hit was found.
    return hit.object && GetActiveTool()->HasObjectsFirst();
}

void MMouseController::EndOneShotTool(const MMouseTool& tool)
{
    // The click itself may have selected another tool.
    if (tool.IsOneShot() && &tool == GetActiveTool())
        DeselectTool();
}

void MMouseController::OnButtonDown(Button button, MMouseKeys keys, MPoint point)
{
    const bool left = button == Button::Left;
    // While one button is captured, a press of the other is ignored. A right press tries the menu
    // first and goes on as a press only if no menu was shown.
    if (m_captured || (!left && OnContextMenu(point)) || !FindEngine(point))
        return;

    Event event(*this, keys, point);
    MMouseTool& tool = *GetActiveTool();
    // The local copy keeps the object alive even if the handler clears m_current.
    const Hit hit = m_current = FindHit(event);
    if (left)
        m_previous = {};

    bool kept = false;
    if (hit.object)
        kept = left ? hit.object->OnLButtonDown(event.ForObject(hit))
                    : hit.object->OnRButtonDown(event.ForObject(hit));
    else
        kept = left ? tool.OnLButtonDown(event.ForTool()) : tool.OnRButtonDown(event.ForTool());

    // The handler may have rebuilt the grid, and with it the engines.
    if (kept && m_engine)
        m_captured = button;
    else if (!hit.object)
        EndOneShotTool(tool);
}

void MMouseController::OnButtonUp(Button button, MMouseKeys keys, MPoint point)
{
    // Drops a release whose press was not kept, or was of the other button.
    if (m_captured != button)
        return;
    m_captured.reset();

    const bool left = button == Button::Left;
    const Event event(*this, keys, point);
    MMouseTool& tool = *GetActiveTool();
    const Hit hit = std::exchange(m_current, {});
    // Remembered because the double click that may follow goes to the object of this click.
    if (left)
        m_previous = hit;

    if (ObjectHasMouse(hit))
        left ? hit.object->OnLButtonUp(event.ForObject(hit)) : hit.object->OnRButtonUp(event.ForObject(hit));
    else
        left ? tool.OnLButtonUp(event.ForTool()) : tool.OnRButtonUp(event.ForTool());
    EndOneShotTool(tool);
}

void MMouseController::OnLButtonDblClk(MMouseKeys keys, MPoint point)
{
    // No new search is made: the event goes to the engine of the last one. The remembered hit is
    // taken out, so it serves one double click only.
    if (!m_engine)
        return;
    const Event event(*this, keys, point);
    if (const Hit hit = std::exchange(m_previous, {}); ObjectHasMouse(hit))
        hit.object->OnLButtonDblClk(event.ForObject(hit));
    else
        GetActiveTool()->OnLButtonDblClk(event.ForTool());
}

void MMouseController::OnMouseMove(MMouseKeys keys, MPoint point)
{
    const bool left = m_captured == Button::Left;
    // The captured button is no longer down, so its release was missed. The capture ends, and this
    // event counts as a plain move.
    if (!(left ? keys.left : keys.right))
        m_captured.reset();
    if (!m_captured && !FindEngine(point))
        return;

    const Event event(*this, keys, point);
    MMouseTool& tool = *GetActiveTool();
    if (!m_captured)
        tool.OnMouseMove(event.ForTool());
    else if (const Hit hit = m_current; ObjectHasMouse(hit))
        left ? hit.object->OnLButtonDrag(event.ForObject(hit))
             : hit.object->OnRButtonDrag(event.ForObject(hit));
    else
        left ? tool.OnLButtonDrag(event.ForTool()) : tool.OnRButtonDrag(event.ForTool());
}

Cursor MMouseController::OnSetCursor(MPoint point)
{
    // During a drag the cursor stays as it was at the press.
    if (m_captured || !FindEngine(point))
        return Cursor::Unchanged;

    Event event(*this, {}, point);
    Hit hit = m_current;
    // The object of the last press is tried first, and the whole scene is searched only if it is
    // missed.
    hit.code = ObjectHasMouse(hit) ? hit.object->HitTest(event.ForObject(hit)) : IVObjectMouse::kMiss;
    if (hit.code == IVObjectMouse::kMiss)
        hit = FindHit(event);
    return hit.object ? hit.object->SetCursor(event.ForObject(hit))
                      : GetActiveTool()->SetCursor(event.ForTool());
}

bool MMouseController::OnContextMenu(MPoint point)
{
    if (!FindEngine(point))
        return false;

    Event event(*this, {}, point);
    // The menu does its own search, so an object left over from an earlier press must not stay
    // current.
    m_current = {};
    const Hit hit = FindHit(event);
    MPopupMenu menu;
    if (!(hit.object ? hit.object->AddPopupItems(hit.par.Get(), menu, hit.code)
                     : GetActiveTool()->AddPopupItems(menu)))
        return false;
    RunPopup(event, hit, menu, point);
    return true;
}

void MMouseController::RunPopup(Event& event, const Hit& hit, MPopupMenu& menu, MPoint point)
{
    IVEngine& engine = event.GetEngine();
    for (MPopupItem& item : menu.GetItems()) {
        // The object is asked about each item first, and the tool only about those the object does
        // not answer for. The chosen command below takes the same way.
        if (!hit.object || !hit.object->OnUpdateCommandUI(item, hit.par.Get(), engine))
            GetActiveTool()->OnUpdateCommandUI(item, engine);
    }

    // Without an object under the pointer the view adds its own items. An empty answer means that
    // none of the items given here was chosen.
    const std::optional<PopupCommand> chosen = m_host.TrackPopupMenu(menu, !hit.object, point);
    if (!chosen)
        return;
    // The pane may have been drawn while the menu was open, so the object is placed again.
    if (!hit.object || !hit.object->OnCommand(*chosen, event.ForObject(hit).par, engine))
        GetActiveTool()->OnCommand(*chosen, engine);
}
