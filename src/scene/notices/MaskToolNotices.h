#pragma once

#include "scene/notices/MUpdateMouse.h"

struct MMaskInfo;

// The notices that select a segmentation tool, with the settings that its bar starts from. The masks that
// they point to are only borrowed.

class MUpdateMouseThreshold : public MUpdateMouse {
    M_DECLARE_CLASS(MUpdateMouseThreshold)
    using MUpdateMouse::MUpdateMouse;

    const MMaskInfo* mask = nullptr;
};

class MUpdateMouseRegGrow : public MUpdateMouse {
    M_DECLARE_CLASS(MUpdateMouseRegGrow)
    using MUpdateMouse::MUpdateMouse;

    uint16_t sourceMask = 0;
    uint16_t targetMask = 0;
};

class MUpdateMouseCavity : public MUpdateMouse {
    M_DECLARE_CLASS(MUpdateMouseCavity)
    using MUpdateMouse::MUpdateMouse;

    /// The mask that bounds the cavity.
    uint16_t sourceMask = 0;
    /// The mask that is filled.
    uint16_t targetMask = 0;
};

class MUpdateMouseEdit : public MUpdateMouse {
    M_DECLARE_CLASS(MUpdateMouseEdit)
    using MUpdateMouse::MUpdateMouse;

    const MMaskInfo* mask = nullptr;
    /// 0 draw, 1 erase, 2 threshold, as in NoticeCode::BrushChanged.
    int mode = 0;
};
