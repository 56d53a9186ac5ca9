#pragma once

#include "views/mouse/MMouseTool.h"

/// Turns a drag into a rotation about the axes of the screen. A drag that starts in the circle round the
/// middle of the pane tumbles; one that starts outside it rolls about the viewing direction.
class Trackball {
public:
    [[nodiscard]] static Cursor GetCursor(const MMouseEvent& event);

    void Press(const MMouseEvent& event);
    /// The degrees about x (right), y (up) and z (towards the viewer) since the last call.
    [[nodiscard]] Vec3f Drag(const MMouseEvent& event);

private:
    bool m_rolling = false;
    /// From the middle of the pane.
    Vec2f m_last;
};
