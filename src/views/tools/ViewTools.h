#pragma once

#include "views/tools/Trackball.h"

#include <optional>

// The tools that change what a pane shows.

/// What one step of zooming does to the size of the window.
inline constexpr float kZoomInFactor = 0.75f;
inline constexpr float kZoomOutFactor = 1.25f;

class IVViewPoint;

/// Scales the window about its middle, counting its edges in: a window from 0 to 99 becomes 75 wide.
void ZoomAboutCentre(IVViewPoint& viewPoint, float factor);

/// Zooms to a dragged rectangle; a mere click zooms in one step about the middle.
class MZoomTool : public MMouseTool {
public:
    MZoomTool()
        : MMouseTool(MouseToolId::Zoom, Priority::Tool, Lifetime::OneShot)
    {
    }

    [[nodiscard]] Cursor SetCursor(const MMouseEvent&) override { return Cursor::Zoom; }
    bool OnLButtonDown(const MMouseEvent& event) override;
    void OnLButtonDrag(const MMouseEvent& event) override;
    void OnLButtonUp(const MMouseEvent& event) override;
    void OnRedraw() override { m_drawn.reset(); }

private:
    void ShowBand(MDeviceContext& dc, std::optional<MRect> band);

    MPoint m_start;
    std::optional<MRect> m_drawn;
};

/// Keeps the point of the press under the pointer.
class MMoveTool : public MMouseTool {
public:
    MMoveTool(MouseToolId id, Lifetime lifetime)
        : MMouseTool(id, Priority::Tool, lifetime)
    {
    }

    [[nodiscard]] Cursor SetCursor(const MMouseEvent&) override { return Cursor::Pan; }
    bool OnLButtonDown(const MMouseEvent& event) override;
    void OnLButtonDrag(const MMouseEvent& event) override;

private:
    /// All as they were at the press.
    MTransform m_windowToPixels;
    Box2f m_window;
    Vec3f m_pressed;
};

class MRotateTool : public MMouseTool {
public:
    MRotateTool()
        : MMouseTool(MouseToolId::Rotate, Priority::Tool)
    {
    }

    [[nodiscard]] Cursor SetCursor(const MMouseEvent& event) override { return Trackball::GetCursor(event); }
    bool OnLButtonDown(const MMouseEvent& event) override;
    void OnLButtonDrag(const MMouseEvent& event) override;
    void OnLButtonUp(const MMouseEvent& event) override;

private:
    Trackball m_trackball;
};
