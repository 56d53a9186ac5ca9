/*
 * Formats three given distances into read-only fields with their unit, and has just an OK button
 * because nothing can be changed.
 */
#pragma once

#include "shell/planning/dialogs/Fields.h"

/// Shows three distances, in millimetres.
class CImplantDistanceDlg : public MDialog {
public:
    CImplantDistanceDlg(float alongCurve, float betweenTops, float betweenApices)
        : MDialog("Distance Between Two Implants", "dlg_measureimplant.htm", QDialogButtonBox::Ok)
    {
        // Every call makes a field of its own, rounded to two decimals: 3.14159 is shown as 3.14.
        const auto show = [](float distance) {
            auto* field = new MCtrlNumEdit;
            field->SetFloat(distance, 2);
            field->setReadOnly(true);
            return WithUnit(field);
        };
        SetContent(Form({{"Along the panoramic curve :", show(alongCurve)},
                         {"Between the top points :", show(betweenTops)},
                         {"Between the apical points :", show(betweenApices)}}));
    }
};
