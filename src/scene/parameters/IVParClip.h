#pragma once

#include "core/geometry/Vec.h"
#include "scene/parameters/IVPar.h"

struct MClipPlane {
    /// Of any length.
    Vec3f normal{1, 1, 1};
    Vec3f point;
    bool enabled = true;

    bool operator==(const MClipPlane&) const = default;
};

/// A clip plane. The default is enabled, so an engine that must not clip holds a forced, disabled one.
class IVParClip : public virtual IVPar {
    M_DECLARE_PERSISTENT(IVParClip)

    MClipPlane clip;
};
