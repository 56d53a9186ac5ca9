/*
 * Registers the polyline database's display parameter class with its base, IVPar.
 */
#include "scene/polylines/IVLayerdBaseGlobalPar.h"

M_REGISTER_CLASS(IVLayerdBaseGlobalPar, IVPar);
