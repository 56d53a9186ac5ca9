#pragma once

#include "controls/dialogs/MDialog.h"

#include <QCheckBox>
#include <QLineEdit>

/// The working directory, and whether the images leave memory for 3D. OK writes both to the configuration.
class CPreferencesDlg : public MDialog {
public:
    explicit CPreferencesDlg(bool unload2D);
    [[nodiscard]] bool GetUnload2D() const { return m_unload->isChecked(); }

private:
    bool OnOK() override;
    void Browse();

    QLineEdit* m_directory = new QLineEdit;
    QCheckBox* m_unload;
};
