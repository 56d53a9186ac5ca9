#include "controls/dialogs/MDialog.h"
#include "core/MServiceSlot.h"
#include "core/text/Format.h"
#include "project/CPeloryNTDoc.h"
#include "shell/Features.h"
#include "shell/frame/CMainFrame.h"
#include "shell/project/CPreferencesDlg.h"
#include "shell/project/ProjectFileDialogs.h"

#include <QCoreApplication>
#include <QLabel>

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

class CSaveWaitDlg : public MDialog {
    /// Pixels; enough for the path of a project in the home folder on one line.
    static constexpr int kTextWidth = 440;

public:
    /// `isOpening` for an open that waits, else a save.
    CSaveWaitDlg(const MPathName& project, bool isOpening)
        : MDialog("Waiting for Another Save", {}, QDialogButtonBox::Cancel)
    {
        auto* text = new QLabel(QString::fromStdString(
            Sprintf(isOpening ? "Another window is saving a project in the folder of %s.\nThis project is "
                                "opened as soon as that save is done."
                              : "Another window is saving a project in the folder of %s.\nThis project is "
                                "saved as soon as that save is done.",
                    project.GetFullPath().c_str())));
        text->setWordWrap(true);
        text->setMinimumWidth(kTextWidth);
        SetContent(Column({text}));
        setModal(true);
    }
};

/// Says that a save waits for another window's, with Cancel. It is modal, so that nothing else happens
/// meanwhile, and shown without a loop of its own: the save asks it again and again while it waits.
class SaveWaiting : MSaveWaitDialog {
    bool KeepWaiting(const MPathName& project) override { return Wait(project, false); }
    bool KeepWaitingToOpen(const MPathName& project) override { return Wait(project, true); }
    void EndWaiting() override { m_dialog.reset(); }

    bool Wait(const MPathName& project, bool isOpening)
    {
        if (!m_dialog) {
            m_cancelled = false;
            m_dialog = std::make_unique<CSaveWaitDlg>(project, isOpening);
            QObject::connect(m_dialog.get(), &QDialog::rejected, [this] { m_cancelled = true; });
            m_dialog->show();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return !m_cancelled;
    }

    std::unique_ptr<CSaveWaitDlg> m_dialog;
    bool m_cancelled = false;
    MServiceSlot<MSaveWaitDialog> m_slot{this};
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
    frame.AddPart<SaveWaiting>();
    frame.AddCommand(Command::Preferences, OnPreferences);
    frame.AddCommand(
        Command::ProjectInfo, [] { CProjectInfoDlg(CPeloryNTDoc::GetActive()->GetProject()).DoModal(); },
        WhileProjectIsOpen);
}
