/*
 * Registers the engine settings class with IVPar as its base.
 */
#include "scene/engine/IVParEngine.h"

M_REGISTER_CLASS(IVParEngine, IVPar);
