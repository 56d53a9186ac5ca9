#pragma once

#include "controls/MCtrlDirTree.h"
#include "controls/MCtrlList.h"
#include "controls/dialogs/MDialog.h"
#include "core/feedback/CommandGuard.h"
#include "shell/import/MThumbnailGrid.h"

#include <QCheckBox>

/// Chooses the image files of a project. Only Apply changes the project that it is given.
class COrganizeImagesDlg : public MDialog {
public:
    explicit COrganizeImagesDlg(MProject& project);
    ~COrganizeImagesDlg() override;

private:
    /// Runs a step of a slot as a command of its own, which stops cleanly when memory runs short.
    static void Guarded(MCommandBody step);
    void SetUpList();
    [[nodiscard]] QWidget* MakePreviewArea();
    void ScanFolder();
    void RefreshList();
    void AddRow(int index);
    void ShowStatus();
    void ShowThumbnails();
    void EnableButtons();
    [[nodiscard]] bool ConfirmChange();
    void SetInProject(const std::vector<MCtrlListData>& rows, bool inProject);
    bool OnOK() override;

    MProject& m_project;
    MImageOrganizer m_organizer;
    const bool m_isNewProject;
    /// The user has agreed to lose the segmentations and objects, or there are none.
    bool m_confirmed;

    MCtrlDirTree* m_folders = new MCtrlDirTree;
    QLabel* m_status = ValueLabel("Scanning...");
    MCtrlList* m_list = new MCtrlList;
    QCheckBox* m_onlyCompatible = new QCheckBox("&Only compatible image files");
    QCheckBox* m_showProject = new QCheckBox("&Show project image files");
    QPushButton* m_add = MakeButton("&Add", [this] { SetInProject(m_list->GetSelectedData(), true); });
    QPushButton* m_remove = MakeButton("&Remove", [this] { SetInProject(m_list->GetSelectedData(), false); });
    MThumbnailGrid* m_thumbnails = new MThumbnailGrid(
        [this](int index) { SetInProject({index}, !m_organizer.GetEntries()[index].inProject); });
};
