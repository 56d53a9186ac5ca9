#include "shell/viewing/CGantryTiltDlg.h"

CGantryTiltDlg::CGantryTiltDlg(QWidget& frame)
    : MDialog("Gantry Tilt Correction", "dlg_gantry_tilt.htm", kOkCancel, &frame)
{
    QPushButton* reverse = MakeButton("Reverse", [this] { SendTilt(GantryTiltStep::Preview, -m_tilt); });
    SetContent(Column({"The image set for this project has been scanned using a gantry tilt.",
                       "A default correction has been performed.",
                       "Please use the following controls to reverse the correction when needed.",
                       Row({LabelFor("Gantry Tilt :", m_text), m_text, "deg", kStretch, reverse})}));
}

void CGantryTiltDlg::OnInfoNotice(const MUpdateInfo& notice)
{
    if (notice.code == NoticeCode::ProjectClosing)
        m_document = nullptr;
    if (notice.code != NoticeCode::GantryTilt)
        return;
    m_document = notice.GetTarget();
    ShowTilt(notice.GetParamFloat(0));
    if (notice.HasSubCode(GantryTiltStep::ShowDialog))
        m_heldTilt = m_tilt;
}

bool CGantryTiltDlg::OnOK()
{
    SendTilt(GantryTiltStep::Accept, m_tilt);
    return true;
}

bool CGantryTiltDlg::OnCancel()
{
    SendTilt(GantryTiltStep::Accept, m_heldTilt);
    return true;
}

void CGantryTiltDlg::ShowTilt(float tilt)
{
    m_tilt = tilt;
    m_text->setText(QString::number(tilt, 'f', 4));
}

void CGantryTiltDlg::SendTilt(GantryTiltStep step, float tilt)
{
    ShowTilt(tilt);
    if (m_document)
        MUpdateInfo(this, m_document, NoticeCode::GantryTilt).SetSubCode(step).SetParamFloat(0, tilt).Send();
}
