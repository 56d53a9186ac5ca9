#pragma once

#include "controls/Icons.h"

#include <QComboBox>

#include <optional>

/// A drop-down list whose items have a caller value and may have a picture on a colour swatch.
class MCtrlImageCombo : public QComboBox {
public:
    MCtrlImageCombo() { setSizeAdjustPolicy(AdjustToContents); }

    void AddString(const QString& text, int value, std::optional<QColor> colour = {},
                   const QIcon& picture = {})
    {
        addItem(colour ? MakeSwatchIcon(*colour, picture) : picture, text, value);
    }

    /// Selects nothing when no item has the value.
    void SelectValue(int value) { setCurrentIndex(findData(value)); }
    [[nodiscard]] std::optional<int> GetSelectedValue() const
    {
        return currentIndex() < 0 ? std::nullopt : std::optional(currentData().toInt());
    }
};
