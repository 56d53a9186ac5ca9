/*
 * Declares the dialog that edits the label, radius and colour of a tube or nerve.
 */
#pragma once

#include "dental/MPlanningDialogs.h"
#include "shell/planning/dialogs/Fields.h"

class CTubePropertiesDlg : public MDialog {
public:
    explicit CTubePropertiesDlg(const MTubeValues& values);
    [[nodiscard]] MTubeValues GetValues() const;

private:
    bool OnOK() override;
    void SetColour(IVColor colour);

    /* Only its colour is kept up to date; the edited label and radius are in the fields. */
    MTubeValues m_values;
    QLineEdit* m_label;
    MCtrlNumEdit* m_radius;
    QFrame* m_swatch = new QFrame;
};
