/*
 * Wraps one stroke as a display parameter, either a given one or the defaults of MStroke.
 */
#pragma once

#include "scene/parameters/IVPar.h"
#include "scene/parameters/MStroke.h"

/// How lines are drawn.
class IVParBaseLine : public virtual IVPar {
    M_DECLARE_PERSISTENT(IVParBaseLine)

    IVParBaseLine() = default;
    explicit IVParBaseLine(const MStroke& stroke)
        : line(stroke)
    {
    }

    MStroke line;
};
