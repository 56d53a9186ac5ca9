/*
 * Prints the header with the page's own options and runs the preview dialog for slices, which are
 * printed in colour or grey, not black and white.
 */
#include "printing/report/MReportPage.h"

#include "printing/dialogs/CPrintPreviewDlg.h"
#include "printing/report/CPrintHeaderBlock.h"

MSize MReportPage::PrintHeader(float widthShare)
{
    // A share of 0.68 of 2000 dots gives 1360.
    const int width = TruncateTo(widthShare * static_cast<float>(GetPrintableRect().GetWidth()));
    return CPrintHeaderBlock(*this, m_project, m_font).Print(m_patientInfo, m_scanInfo, width);
}

bool MReportPage::ShowPrintDialogForSlices()
{
    SetBlackAndWhite(false);
    CPrintPreviewDlg dialog(*this);
    dialog.SetOptionsVisible(CPrintPreviewDlg::kWhiteBackground, 0);
    dialog.SetOptionsEnabled(CPrintPreviewDlg::kResolution, 0);
    return dialog.DoModal();
}
