#pragma once

#include "core/notices/MUpdateBase.h"

class IVEngine;

/// Tells the views that the slice of an image parameter has moved.
class MUpdateSlicePos : public MUpdateBase {
    M_DECLARE_CLASS(MUpdateSlicePos)

    MUpdateSlicePos() = default;
    /// In the name of the engine's view.
    MUpdateSlicePos(IVEngine& source, MDynHandle movedParameter);

    MDynHandle parameter;
    /// Asks the sending view to move its slice slider too.
    bool updateSlider = true;
    /// The engine in which the slice was moved, if any.
    IVEngine* engine = nullptr;
};
