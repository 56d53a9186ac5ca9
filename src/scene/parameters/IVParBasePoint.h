#pragma once

#include "scene/parameters/IVPar.h"
#include "scene/parameters/MStroke.h"

/// How point markers are drawn.
class IVParBasePoint : public virtual IVPar {
    M_DECLARE_PERSISTENT(IVParBasePoint)

    MStroke marker;
};
