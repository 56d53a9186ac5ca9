#pragma once

#include "controls/Icons.h"
#include "controls/QtValues.h"
#include "core/feedback/Messages.h"
#include "segmentation/masks/MMaskTable.h"

#include <QListWidget>

/// The masks that have been thresholded, each with a check box. Those selected in the browser start ticked.
class MMaskCheckList : public QListWidget {
public:
    explicit MMaskCheckList(const MMaskTable& masks)
    {
        for (int index = 0; index < kMaskCount; ++index) {
            const MMaskInfo& mask = masks.GetMask(index);
            if (!mask.inUse || !mask.thresholded)
                continue;
            auto* entry =
                new QListWidgetItem(MakeSwatchIcon(ToQColor(mask.color)), ToQString(mask.name), this);
            entry->setCheckState(mask.selected ? Qt::Checked : Qt::Unchecked);
            m_masks.push_back(index);
        }
    }

    /// The indices of the ticked masks. Warns when there is none.
    [[nodiscard]] std::vector<int> RequireTickedMasks() const
    {
        std::vector<int> ticked;
        for (int row = 0; row < count(); ++row) {
            if (item(row)->checkState() == Qt::Checked)
                ticked.push_back(m_masks[row]);
        }
        if (ticked.empty())
            Warnf("Please select some masks first.");
        return ticked;
    }

private:
    std::vector<int> m_masks;
};
