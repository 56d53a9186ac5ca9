/*
 * Declares a dialog that takes the reformat settings in its constructor and gives the edited ones
 * back through GetValues, after OK has checked their ranges.
 */
#pragma once

#include "dental/ReformatSettings.h"
#include "shell/planning/dialogs/Fields.h"

class CReformatPreferencesDlg : public MDialog {
public:
    explicit CReformatPreferencesDlg(const ReformatSettings& settings);
    [[nodiscard]] ReformatSettings GetValues() const;

private:
    bool OnOK() override;

    /* Fields without an initialiser are made by the constructor. */
    MCtrlNumEdit* m_width;
    MCtrlNumEdit* m_distance;
    MCtrlNumEdit* m_childCount = new MCtrlNumEdit;
    MCtrlNumEdit* m_childDistance;
    MCtrlNumEdit* m_imageCount = new MCtrlNumEdit;
    MCtrlNumEdit* m_imageDistance;
};
