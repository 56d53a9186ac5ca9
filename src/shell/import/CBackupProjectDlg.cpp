/*
 * Asks whether to save a backup before the project's segmentations and objects are removed, with
 * the default backup name filled in, and writes the file when the answer is yes.
 */
#include "shell/import/CBackupProjectDlg.h"

#include "project/MProject.h"
#include "project/files/MProjectSave.h"

CBackupProjectDlg::CBackupProjectDlg(MProject& project)
    : MDialog("Backup Project ?", "dlg_backup.htm", QDialogButtonBox::Yes | QDialogButtonBox::No)
    , m_project(project)
{
    m_name->setText(ToQString(MProjectSave::GetDefaultBackupName(project)));
    auto* warning = new QLabel("Due to the changes you have made to the project, all existing segmentations "
                               "and objects will be removed from the project.");
    warning->setWordWrap(true);
    SetContent(
        Column({warning, "Do you want to make a backup of the existing project file before continuing ?",
                Form({{"Project Backup &Filename:", m_name}})}));
}

bool CBackupProjectDlg::OnOK()
{
    // RefuseField is reached only when the backup fails, and its result is then the answer.
    return MProjectSave(m_project).SaveBackup(m_name->text().toStdString()) || RefuseField(m_name);
}
