/*
 * Shows the grey values along a profile line in a graph that follows the notices of the project.
 * Profile notices fill or empty the graph, mask notices move and colour its thresholds, and
 * closing the project empties it. The target of the last profile notice is kept, so that closing
 * the dialog can be reported to it.
 */
#include "shell/viewing/CProfileDlg.h"

#include "controls/frame/WindowRoom.h"
#include "scene/image/IVImageProfile.h"
#include "segmentation/masks/MMaskVolume.h"

#include <QCheckBox>
#include <QScreen>

CProfileDlg::CProfileDlg(QWidget& frame)
    : MDialog("Profile", "dlg_profile.htm", QDialogButtonBox::Close, &frame)
{
    auto* autoScale = new QCheckBox("Auto &Scale");
    // Ticked before the connection is made, so this does not reach the graph, whose own initial
    // setting has to match.
    autoScale->setChecked(true);
    connect(autoScale, &QCheckBox::toggled, this, [this](bool on) { m_graph->SetAutoScale(on); });
    m_graph->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    SetContent(Column({m_graph, autoScale}));
    setSizeGripEnabled(true);
    setAttribute(Qt::WA_ShowWithoutActivating);
}

void CProfileDlg::OnInfoNotice(const MUpdateInfo& notice)
{
    if (notice.code == NoticeCode::ProfileDialog) {
        m_document = notice.GetTarget();
        if (const auto* profile = notice.GetParamObject<IVImageProfile>(0);
            profile && notice.HasSubCode(ProfileDialogStep::Show))
            m_graph->SetValues(profile->GetValues(), {profile->GetMinimum(), profile->GetMaximum()});
        else
            m_graph->SetValues({}, {});
    } else if (const auto* masks = notice.GetParamObject<MMaskVolumeBody>(0);
               masks && notice.code == NoticeCode::MaskTableChanged) {
        // Only the first pair of thresholds of the mask is shown.
        const MMaskInfo& mask = masks->value.GetMask();
        m_graph->SetThresholds(mask.thresholds[0].low, mask.thresholds[0].high);
        m_graph->SetThresholdColour(ToQColor(mask.color));
    } else if (notice.code == NoticeCode::MaskThresholds) {
        m_graph->SetThresholds(notice.GetParam(0), notice.GetParam(1));
    } else if (notice.code == NoticeCode::ProjectClosing && notice.GetTarget() == m_document) {
        // Other projects may close without disturbing the profile on show.
        m_document = nullptr;
        m_graph->SetValues({}, {});
    }
}

bool CProfileDlg::OnCancel()
{
    if (m_document)
        MUpdateInfo(this, m_document, NoticeCode::ProfileDialog).SetSubCode(ProfileDialogStep::Closed).Send();
    return true;
}

void CProfileDlg::showEvent(QShowEvent* event)
{
    MDialog::showEvent(event);
    // In the corner it covers the least of the slices, and on the screen however the main window lies; from
    // then on it stays where the user has put it.
    if (std::exchange(m_placed, true))
        return;
    const QMargins frame = FrameMarginsOf(*this);
    QRect corner({}, size());
    // frameGeometry includes the window frame but setGeometry does not, so the margins come off
    // first: with a main window ending at (1000, 800) and margins of 8, the content ends at (992,
    // 792) and the frames line up.
    corner.moveBottomRight(parentWidget()->frameGeometry().bottomRight()
                           - QPoint(frame.right(), frame.bottom()));
    setGeometry(KeepWindowInRoom(parentWidget()->screen()->availableGeometry(), corner, frame));
}
