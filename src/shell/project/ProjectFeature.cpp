#include "core/MServiceSlot.h"
#include "project/CPeloryNTDoc.h"
#include "shell/Features.h"
#include "shell/frame/CMainFrame.h"
#include "shell/project/CPreferencesDlg.h"
#include "shell/project/ProjectFileDialogs.h"

namespace {

class OpeningDialogs : MMissingFilesDialog, MDroppedImagesDialog {
    bool ConfirmMissingFiles(const MTextArray& fileNames) override
    {
        return CRemoveFilesDlg(fileNames).DoModal();
    }
    void ShowDroppedImages(std::span<const MDroppedImage> images) override
    {
        CDuplicateImagesDlg(images).DoModal();
    }

    MServiceSlot<MMissingFilesDialog> m_missingFiles{this};
    MServiceSlot<MDroppedImagesDialog> m_droppedImages{this};
};

void OnPreferences()
{
    CPreferencesDlg dialog(g_Unload2D);
    if (dialog.DoModal())
        g_Unload2D = dialog.GetUnload2D();
}

} // namespace

void AddProjectFeature(CMainFrame& frame)
{
    frame.AddPart<OpeningDialogs>();
    frame.AddCommand(Command::Preferences, OnPreferences);
    frame.AddCommand(
        Command::ProjectInfo, [] { CProjectInfoDlg(CPeloryNTDoc::GetActive()->GetProject()).DoModal(); },
        WhileProjectIsOpen);
}
