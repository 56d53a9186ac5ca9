#pragma once

#include "core/notices/MUpdateBase.h"
#include "scene/interaction/MouseToolId.h"

/// Another mouse tool becomes the active one, in every view.
class MUpdateMouse : public MUpdateBase {
    M_DECLARE_PERSISTENT(MUpdateMouse)

    MUpdateMouse() = default;
    MUpdateMouse(NoticeSender sender, MNoticeTarget* target, MouseToolId toolId = MouseToolId::Selection)
        : MUpdateBase(sender, target)
        , tool(toolId)
    {
    }

    MouseToolId tool = MouseToolId::Selection;
    bool on = true;
    /// The tool ends by itself after one use, so the bar of the tool before it stays.
    bool temporary = false;
    /// The active tool is given up, and `tool` is the one that was active before it.
    bool back = false;
    /// With `back`. A pane in which another tool is active keeps that.
    MouseToolId givenUp = MouseToolId::Selection;
};
