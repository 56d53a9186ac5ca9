/*
 * Fills the notice with the moved parameter, the engine it moved in and that engine's windows.
 */
#include "scene/image/MUpdateSlicePos.h"

#include "scene/engine/IVEngine.h"

M_REGISTER_CLASS(MUpdateSlicePos, MUpdateBase);

MUpdateSlicePos::MUpdateSlicePos(IVEngine& source, MDynHandle movedParameter)
    : parameter(std::move(movedParameter))
    , engine(&source)
{
    CopyWindows(source);
}
