#include "core/feedback/Messages.h"
#include "core/io/FileFailureNote.h"
#include "core/system/Directories.h"
#include "framework/MFileChooser.h"
#include "project/CPeloryNTDoc.h"
#include "project/ChangedProjectFile.h"
#include "project/MProject.h"
#include "project/ProjectMessages.h"
#include "project/files/MSaveTransaction.h"
#include "shell/Features.h"
#include "shell/frame/CMainFrame.h"
#include "shell/import/CBackupProjectDlg.h"
#include "shell/import/CImportImagesDlg.h"
#include "shell/import/COrganizeImagesDlg.h"
#include "shell/import/CScsiSettingsDlg.h"

namespace {

bool WriteOrComplain(MProject& project, MSaveTransaction& transaction)
{
    if (project.Write(transaction))
        return true;
    // A project file that took its name stays, and so do the images that it names.
    if (transaction.HasTakenEffect()) {
        ReportUnconfirmedSave(project.GetPath(), transaction.GetDiscError());
        return true;
    }
    Errorf("Error saving the project file !%s",
           SaveFailureNoteNaming(transaction.GetFailure(), project.GetPath()).c_str());
    return false;
}

void OnNewProject(MFrameOwner& application)
{
    const auto file =
        ChooseFileToSave({.title = "New Project File",
                          .filter = "Velonmark Project Files (*.vpj)|*.vpj|All Files (*.*)|*.*||",
                          .defaultExtension = kProjectExtension,
                          .start = GetConfiguredWorkingDirectory()});
    if (!file)
        return;
    MProject project;
    project.SetPath(file->path);
    if (!COrganizeImagesDlg(project).DoModal() || project.GetImageFiles().empty()
        || !SaveOverChangedFile(project, [&project](MSaveTransaction& transaction) {
               return WriteOrComplain(project, transaction);
           })) {
        // The images copied in for a project that was not written are nobody's.
        project.GetLedger().DiscardUnsavedFiles();
        return;
    }
    // While a project is open, a second document refuses to open and says so.
    if (!CPeloryNTDoc::GetActive() || CPeloryNTDoc().OnOpenDocument(project.GetPath()))
        application.OpenDocumentFile(project.GetPath());
}

void OnOrganizeImages(MFrameOwner& application)
{
    CPeloryNTDoc& document = *CPeloryNTDoc::GetActive();
    MProject project;
    project.CopyImageSettingsFrom(document.GetProject(), true);
    if (!COrganizeImagesDlg(project).DoModal()) {
        project.GetLedger().DiscardUnsavedFiles();
        return;
    }
    CBackupProjectDlg(document.GetProject()).DoModal();
    // The open project is given up only once its successor is on the disk. It replaces the project file as
    // a save does, so it asks as a save does when another window has saved the file since.
    if (!SaveOverChangedFile(project, [&project](MSaveTransaction& transaction) {
            return WriteOrComplain(project, transaction);
        })) {
        project.GetLedger().DiscardUnsavedFiles();
        return;
    }
    document.SetModifiedFlag(false);
    application.OpenDocumentFile(project.GetPath());
}

} // namespace

void AddImportFeature(CMainFrame& frame)
{
    MFrameOwner& application = frame.GetOwner();
    frame.AddCommand(Command::ImportImages, [] { CImportImagesDlg::Run(); });
    // There is always a way to the generic SCSI nodes, so the settings are always offered.
    frame.AddCommand(Command::AdvancedScsi, [] { CScsiSettingsDlg().DoModal(); });
    for (const Command command : {Command::NewProject, Command::NewProjectKey})
        frame.AddCommand(command, [&application] { OnNewProject(application); });
    frame.AddCommand(
        Command::OrganizeImages, [&application] { OnOrganizeImages(application); }, WhileProjectIsOpen);
}
