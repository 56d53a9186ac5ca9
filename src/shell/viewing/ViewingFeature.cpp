/*
 * Adds the property bar and the dialogs for viewing to the main frame, together with a part that
 * answers requests to edit the values of a label.
 */
#include "controls/dialogs/MDesktopServices.h"
#include "project/CPeloryNTDoc.h"
#include "shell/Features.h"
#include "shell/frame/CMainFrame.h"
#include "shell/viewing/CGantryTiltDlg.h"
#include "shell/viewing/CLabelPropertiesDlg.h"
#include "shell/viewing/CProfileDlg.h"
#include "shell/viewing/CVisual2DBar.h"

namespace {

class SceneDialogs : MLabelDialog {
    std::optional<MLabelValues> Edit(const MLabelValues& values) override
    {
        CLabelPropertiesDlg dialog(values, CPeloryNTDoc::GetActive()->GetMasks());
        // A cancelled dialog gives nullopt, which CPelNTView::OnLabel() takes as no label wanted.
        return dialog.DoModal() ? std::optional(dialog.GetValues()) : std::nullopt;
    }

    MServiceSlot<MLabelDialog> m_labels{this};
};

} // namespace

void AddViewingFeature(CMainFrame& frame)
{
    frame.AddPropertyBar(PropertyBar::Visual2D, new CVisual2DBar);
    frame.AddDialog(FrameDialog::Profile, new CProfileDlg(frame));
    frame.AddDialog(FrameDialog::GantryTilt, new CGantryTiltDlg(frame));
    frame.AddPart<SceneDialogs>();
}
