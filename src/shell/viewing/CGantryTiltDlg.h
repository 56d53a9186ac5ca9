#pragma once

#include "controls/dialogs/MDialog.h"
#include "shell/frame/MNoticeReceiver.h"

/// Lets the user reverse the tilt correction while looking at its result. It is modeless for that reason.
class CGantryTiltDlg : public MDialog, public MNoticeReceiver {
public:
    explicit CGantryTiltDlg(QWidget& frame);

private:
    void OnInfoNotice(const MUpdateInfo& notice) override;
    bool OnOK() override;
    bool OnCancel() override;
    void ShowTilt(float tilt);
    void SendTilt(GantryTiltStep step, float tilt);

    QLabel* m_text = ValueLabel();
    MNoticeTarget* m_document = nullptr;
    float m_tilt = 0;
    /// What Cancel goes back to.
    float m_heldTilt = 0;
};
