#pragma once

#include "controls/MCtrlImageCombo.h"
#include "controls/QtValues.h"
#include "segmentation/masks/MMaskTable.h"

/// Replaces the items by the masks in use, with their indices as values. The first is selected when
/// `selected` is not among them.
inline void FillMaskCombo(MCtrlImageCombo& combo, const MMaskTable& masks, int selected)
{
    combo.clear();
    for (int i = 0; i < kMaskCount; ++i) {
        if (const MMaskInfo& mask = masks.GetMask(i); mask.inUse)
            combo.AddString(ToQString(mask.name), i, ToQColor(mask.color));
    }
    combo.setCurrentIndex(std::max(0, combo.findData(selected)));
}
