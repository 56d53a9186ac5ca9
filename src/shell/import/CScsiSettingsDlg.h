#pragma once

#include "controls/dialogs/MDialog.h"

#include <QListWidget>
#include <QRadioButton>

/// Chooses the system nodes that the SCSI access may open. The ticks become the access flags of the device
/// names, and OK stores them for the next start; names that are not enabled are shown greyed.
class CScsiSettingsDlg : public MDialog {
public:
    CScsiSettingsDlg();

private:
    bool OnOK() override;
    void OnAutoDetermine();
    void OnLetMeSpecify();
    void OnTest();
    void EnableControls();

    QRadioButton* m_auto = new QRadioButton("Auto determine which SCSI devices to access.");
    QRadioButton* m_specify = new QRadioButton("Let me specify which SCSI devices to access.");
    QListWidget* m_devices = new QListWidget;
    QPushButton* m_test = MakeButton("&Test", [this] { OnTest(); });
};
