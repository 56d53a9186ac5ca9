#pragma once

#include "scene/base/IVAxisOrient.h"
#include "views/mouse/MMouseTool.h"
#include "views/tools/CCreationInfoDlg.h"

/// The base of the tools that make a scene object out of clicks. A click counts only where something is
/// drawn. Convert it with ToWorld() at once: by the next click the pane may show another slice.
class MCreateTool : public MMouseTool {
public:
    /// The same for all creation tools.
    [[nodiscard]] static CCreationInfoDlg& GetCreationInfo();

    void AttachDocument(CPeloryNTDoc& document) override;
    [[nodiscard]] Cursor SetCursor(const MMouseEvent& event) override;
    void OnMouseMove(const MMouseEvent& event) override { ShowPosition(event); }

protected:
    explicit MCreateTool(MouseToolId id, Cursor cursor = Cursor::Crosshair)
        : MMouseTool(id, Priority::Tool)
        , m_cursor(cursor)
    {
    }

    /// The document's object axis, which new objects get.
    [[nodiscard]] const IVAxisOrient& GetAxis() const { return m_axis; }
    // Between the pane and the coordinates of that axis.
    [[nodiscard]] Vec3f ToWorld(const MMouseEvent& event) const;
    [[nodiscard]] MPoint ToPixel(IVEngine& engine, Vec3f point) const;
    void ShowPosition(const MMouseEvent& event) const;

    // These three speak in the name of the engine's view, to all panes.
    /// With the object's default display parameter.
    static void Announce(const IVEngine& engine, IVObject& object);
    static void SwitchTo(const IVEngine& engine, MouseToolId tool);
    void ReturnToPreviousTool(const IVEngine& engine) const;

private:
    IVAxisOrient m_axis;
    Cursor m_cursor;
};
