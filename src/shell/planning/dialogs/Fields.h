#pragma once

#include "controls/MCtrlNumEdit.h"
#include "controls/dialogs/MDialog.h"
#include "core/feedback/Messages.h"

// What the planning dialogs are put together from.

/// For a length or an angle, with two decimals.
[[nodiscard]] inline MCtrlNumEdit* MakeDecimalField(float value = 0)
{
    auto* field = new MCtrlNumEdit;
    field->SetFloat(value, 2);
    return field;
}

[[nodiscard]] inline QLayout* WithUnit(QWidget* field, const char* unit = "mm")
{
    return Row({field, unit, kStretch});
}

/// The condition. When it is false, the user is told so and the field gets the focus.
inline bool Require(bool condition, QWidget* field, const char* complaint,
                    MessageIcon icon = MessageIcon::Information)
{
    if (condition)
        return true;
    MessageBoxf({icon}, "%s", complaint);
    return RefuseField(field);
}
