#pragma once

#include "scene/parameters/IVPar.h"

/// The display parameter of the polyline database. It says nothing: each set has a look of its own.
class IVLayerdBaseGlobalPar : public virtual IVPar {
    M_DECLARE_CLASS(IVLayerdBaseGlobalPar)
};
