#pragma once

#include "core/MServiceSlot.h"
#include "core/geometry/MRect.h"
#include "core/notices/MUpdateBase.h"

/// Puts the mouse pointer on what it has grabbed. The views offer it in an MServiceSlot. Some desktops do not
/// allow it, so no result may depend on it.
class MPointerMover {
public:
    virtual ~MPointerMover() = default;

    /// To a pixel of a view, which is the sender of its engines.
    virtual void MovePointer(NoticeSender view, MPoint to) = 0;
};

inline void MovePointer(const MUpdateBase& engine, MPoint to)
{
    if (MPointerMover* const mover = MServiceSlot<MPointerMover>::Get())
        mover->MovePointer(engine.GetSender(), to);
}
