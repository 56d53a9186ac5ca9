#include "scene/image/MaskDisplay.h"

MMaskDisplay& GetMaskDisplay()
{
    // Built on the first call; every caller shares and may change it.
    static MMaskDisplay display;
    return display;
}
