#pragma once

#include "core/geometry/MRect.h"
#include "core/notices/MUpdateBase.h"
#include "scene/interaction/MPopupMenu.h"

#include <optional>

/// For an object that opens a menu itself, on a left click. It is offered in an MServiceSlot.
class MPopupPresenter {
public:
    virtual ~MPopupPresenter() = default;

    /// Shows the menu at a pixel of a view, which is the sender of its engines, and answers what was chosen.
    virtual std::optional<PopupCommand> ShowPopup(NoticeSender view, const MPopupMenu& menu, MPoint at) = 0;
};
