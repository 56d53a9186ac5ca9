#pragma once

#include "controls/dialogs/MDialog.h"
#include "shell/frame/MNoticeReceiver.h"

/// Lets the user reverse the tilt correction while looking at its result. It is modeless for that reason.
/// A show notice whose parameter 1 is set carries a tilt that the image files fix, which cannot be reversed.
class CGantryTiltDlg : public MDialog, public MNoticeReceiver {
public:
    explicit CGantryTiltDlg(QWidget& frame);

private:
    void OnInfoNotice(const MUpdateInfo& notice) override;
    bool OnOK() override;
    bool OnCancel() override;
    void ShowTilt(float tilt);
    void ShowReversible(bool reversible);
    /// False, with the tilt as it was, where memory runs short.
    bool SendTilt(GantryTiltStep step, float tilt);

    QLabel* m_text = ValueLabel();
    QLabel* m_done = new QLabel;
    QLabel* m_advice = new QLabel;
    QPushButton* m_reverse = nullptr;
    MNoticeTarget* m_document = nullptr;
    float m_tilt = 0;
    /// What Cancel goes back to.
    float m_heldTilt = 0;
};
