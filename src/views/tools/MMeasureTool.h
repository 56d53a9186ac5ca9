#pragma once

#include "controls/MTipWnd.h"
#include "views/mouse/MMouseTool.h"

#include <optional>

/// Shows the distance between the point of the press and the point under the pointer. Line and distance
/// stay until the next press, or until the pane is drawn again.
class MMeasureTool : public MMouseTool {
public:
    explicit MMeasureTool(QWidget& pane)
        : MMouseTool(MouseToolId::Measure, Priority::Tool)
        , m_tip(&pane)
    {
    }

    [[nodiscard]] Cursor SetCursor(const MMouseEvent&) override { return Cursor::Measure; }
    bool OnLButtonDown(const MMouseEvent& event) override;
    void OnLButtonDrag(const MMouseEvent& event) override;
    void OnLButtonUp(const MMouseEvent&) override { m_measuring = false; }
    void OnRedraw() override { ClearFeedback(); }

private:
    void ClearFeedback();
    void ShowLineTo(MDeviceContext& dc, std::optional<MPoint> end);

    MTipWnd m_tip;
    bool m_measuring = false;
    /// In millimetres.
    Vec3f m_start;
    MPoint m_startPixel;
    std::optional<MPoint> m_drawnEnd;
};
