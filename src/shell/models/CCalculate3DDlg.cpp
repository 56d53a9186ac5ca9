/*
 * Lets the user tick masks and choose a quality, then has the document build the models one after
 * another while the dialog is still open. The quality buttons supply the preset for the whole run,
 * and the options dialog can change which one is chosen.
 */
#include "shell/models/CCalculate3DDlg.h"

#include "core/feedback/MProgressMonitor.h"
#include "project/CPeloryNTDoc.h"
#include "shell/models/CModelQualityDlg.h"
#include "shell/segmentation/MMaskCheckList.h"

CCalculate3DDlg::CCalculate3DDlg(CPeloryNTDoc& document)
    : MDialog("Calculate 3D", "dlg_build_3d.htm")
    , m_document(document)
    , m_masks(new MMaskCheckList(document.GetMasks()))
{
    auto* prompt =
        new QLabel("Please select the masks for which you want to calculate a 3D, from the list below.");
    prompt->setWordWrap(true);
    QLayout* quality =
        Row({m_quality.MakeLayout(QualityPreset::Low), MakeButton("&Options...", [this] { OnOptions(); })});
    GetButtons().button(QDialogButtonBox::Ok)->setText("Calculate");
    SetContent(Column({prompt, LabelFor("&Masks :", m_masks), m_masks, Group("&Quality", quality)}));
}

bool CCalculate3DDlg::OnOK()
{
    const std::vector<int> masks = m_masks->RequireTickedMasks();
    // Abort ends the whole command, not only the model of one mask.
    const MAbortWatch abort;
    for (const int mask : masks) {
        // Asked before each mask: after an abort during the second of three, the third is not
        // started, and what the first produced is not undone.
        if (abort.IsAborted())
            break;
        m_document.MaskToSurface(mask, m_quality.GetQuality());
    }
    // With no mask ticked the loop does nothing and false keeps the dialog open. An aborted run
    // still counts as done and gives true.
    return !masks.empty();
}

void CCalculate3DDlg::OnOptions()
{
    // The chosen preset is taken over only when the options dialog was accepted.
    if (CModelQualityDlg options(m_quality.GetQuality()); options.DoModal())
        m_quality.SetQuality(options.GetQuality());
}
