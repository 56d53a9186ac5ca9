/*
 * Shows the gantry tilt of a project and sends changes of it back as notices. An incoming tilt
 * notice sets the target and the tilt shown; one that opens the dialog also sets the tilt that
 * Cancel restores. Reverse, OK and Cancel all go through SendTilt, which changes the display only
 * once the notice has gone through.
 */
#include "shell/viewing/CGantryTiltDlg.h"

#include "core/feedback/CommandGuard.h"

namespace {

constexpr const char* kDefaultCorrection[] = {
    "A default correction has been performed.",
    "Please use the following controls to reverse the correction when needed."};
// Reversing a tilt that the image planes give would shear the volume instead of straightening it.
constexpr const char* kGeometricCorrection[] = {
    "The image files give the direction of the tilt, and the correction follows it.",
    "It cannot be reversed, since that would shear the images."};

} // namespace

CGantryTiltDlg::CGantryTiltDlg(QWidget& frame)
    : MDialog("Gantry Tilt Correction", "dlg_gantry_tilt.htm", kOkCancel, &frame)
{
    // Negates the tilt that is shown, so a second press undoes the first: 12.5, -12.5, 12.5.
    m_reverse = MakeButton("Reverse", [this] { SendTilt(GantryTiltStep::Preview, -m_tilt); });
    SetContent(
        Column({"The image set for this project has been scanned using a gantry tilt.", m_done, m_advice,
                Row({LabelFor("Gantry Tilt :", m_text), m_text, "deg", kStretch, m_reverse})}));
    ShowReversible(true);
}

void CGantryTiltDlg::ShowReversible(bool reversible)
{
    const auto& texts = reversible ? kDefaultCorrection : kGeometricCorrection;
    m_done->setText(texts[0]);
    m_advice->setText(texts[1]);
    m_reverse->setEnabled(reversible);
}

void CGantryTiltDlg::OnInfoNotice(const MUpdateInfo& notice)
{
    // Without a target SendTilt sends nothing, so a closed project gets no more notices from here.
    if (notice.code == NoticeCode::ProjectClosing)
        m_document = nullptr;
    if (notice.code != NoticeCode::GantryTilt)
        return;
    m_document = notice.GetTarget();
    ShowTilt(notice.GetParamFloat(0));
    if (notice.HasSubCode(GantryTiltStep::ShowDialog)) {
        // Copies what ShowTilt has just stored, so it must come after it. Other tilt notices leave
        // this value alone, so previews do not change what Cancel restores.
        m_heldTilt = m_tilt;
        ShowReversible(notice.GetParam(1) == 0);
    }
}

bool CGantryTiltDlg::OnOK()
{
    return SendTilt(GantryTiltStep::Accept, m_tilt);
}

bool CGantryTiltDlg::OnCancel()
{
    return SendTilt(GantryTiltStep::Accept, m_heldTilt);
}

void CGantryTiltDlg::ShowTilt(float tilt)
{
    m_tilt = tilt;
    m_text->setText(QString::number(tilt, 'f', 4));
}

bool CGantryTiltDlg::SendTilt(GantryTiltStep step, float tilt)
{
    // Takes its own step because the way back is a preview, even when an Accept has failed.
    const auto send = [this](GantryTiltStep sentStep, float sentTilt) {
        if (m_document)
            MUpdateInfo(this, m_document, NoticeCode::GantryTilt)
                .SetSubCode(sentStep)
                .SetParamFloat(0, sentTilt)
                .Send();
    };
    // Where memory runs short, in the project or in the panes that follow it, both go back to the tilt that
    // was shown.
    const float shown = m_tilt;
    if (!RunCommand(
            "Gantry Tilt Correction", [&] { send(step, tilt); },
            [&] {
                ShowTilt(shown);
                send(GantryTiltStep::Preview, shown);
            }))
        return false;
    // Reached only on success. If reversing 10 fails, 10 is shown and sent again and the caller
    // gets false.
    ShowTilt(tilt);
    return true;
}
