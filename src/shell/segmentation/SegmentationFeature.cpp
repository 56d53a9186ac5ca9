/*
 * Registers the segmentation tools with the main frame: property bars, browser pages, commands,
 * the mask histogram and the 3D histogram. Each command comes with a function that tells its
 * state. The 3D histogram is a single dialog, made here once, which its command shows and hides.
 */
#include "core/feedback/Messages.h"
#include "project/CPeloryNTDoc.h"
#include "project/ProjectDialogs.h"
#include "shell/Features.h"
#include "shell/frame/CMainFrame.h"
#include "shell/segmentation/C3DHistogramDlg.h"
#include "shell/segmentation/CCreatePolylinesDlg.h"
#include "shell/segmentation/CMaskDrawBar.h"
#include "shell/segmentation/CMaskHistogramDlg.h"
#include "shell/segmentation/CMasksTab.h"
#include "shell/segmentation/CPolylineSelectorBar.h"
#include "shell/segmentation/CPolylinesTab.h"
#include "shell/segmentation/CThresholdBar.h"
#include "shell/segmentation/FloodBars.h"
#include "views/CPelNTView.h"

namespace {

// The base is private, but m_slot can still take this object as an MMaskHistogramDialog, since the
// conversion happens inside the class.
class MaskHistogramProvider : MMaskHistogramDialog {
    void ShowMaskHistogram(const std::string& maskName, const MMaskStatistics& statistics) override
    {
        CMaskHistogramDlg(maskName, statistics).DoModal();
    }

    MServiceSlot<MMaskHistogramDialog> m_slot{this};
};

// Needs an active document, since it is dereferenced here; the command is therefore registered
// with WhileProjectIsOpen.
void OnCalculatePolylines()
{
    if (CPelNTView::AreImagesUnloadedFor3D())
        Informf("Unable to calculate polylines while the image data has been unloaded.\n"
                "Please disable all 3D views and try again.");
    else
        CCreatePolylinesDlg(*CPeloryNTDoc::GetActive()).DoModal();
}

} // namespace

void AddSegmentationFeature(CMainFrame& frame)
{
    frame.AddPropertyBar(PropertyBar::Threshold, new CThresholdBar);
    frame.AddPropertyBar(PropertyBar::RegionGrow, new CRegionGrowBar);
    frame.AddPropertyBar(PropertyBar::CavityFill, new CCavityFillBar);
    frame.AddPropertyBar(PropertyBar::MaskDraw, new CMaskDrawBar);
    frame.AddPropertyBar(PropertyBar::PolylineSelector, new CPolylineSelectorBar);
    frame.GetTabSet().AddPage(BrowserPage::Masks, new CMasksTab);
    frame.GetTabSet().AddPage(BrowserPage::Polylines, new CPolylinesTab);
    frame.AddPart<MaskHistogramProvider>();
    frame.AddCommand(Command::CalculatePolylines, OnCalculatePolylines, WhileProjectIsOpen);

    auto* histogram = new C3DHistogramDlg(frame);
    frame.AddDialog(FrameDialog::Histogram, histogram);
    // Both functions hold a copy of the pointer, so the dialog must outlive the command. Both ask
    // isHidden, so the state agrees with the toggle however the dialog was closed.
    frame.AddCommand(
        Command::Histogram3D, [histogram] { histogram->setVisible(histogram->isHidden()); },
        [histogram] {
            return MCommandState{WhileProjectIsOpen().enabled, !histogram->isHidden()};
        });
}
