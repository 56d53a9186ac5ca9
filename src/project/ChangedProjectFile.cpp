#include "project/ChangedProjectFile.h"

#include "core/feedback/Messages.h"
#include "core/io/FileFailureNote.h"
#include "platform/FileFailures.h"
#include "project/MProject.h"

bool KeepChangedFile(MProject& project)
{
    if (!project.HasChangedOnDisk())
        return true;
    // "Backup of Patient.vpj", or with a number when that is taken.
    const MPathName backup =
        project.GetPath().WithFileName(project.GetDefaultBackupName() + kProjectExtension);
    if (MessageBoxf({MessageIcon::Question, MessageButtons::YesNo, 1},
                    "The project file %s has been changed on the disk since this window opened or saved it, "
                    "perhaps by another window.\nDo you want to replace it with the project of this window "
                    "?\nThe file on the disk is then kept as %s.",
                    project.GetPath().GetFullPath().c_str(), backup.GetFileName().c_str())
        != Answer::Yes)
        return false;
    FileFailures::Forget();
    if (project.KeepFileOnDiskAs(backup))
        return true;
    Warnf("The project file %s could not be kept as %s, so it was not replaced.%s",
          project.GetPath().GetFullPath().c_str(), backup.GetFileName().c_str(), SaveFailureNote().c_str());
    return false;
}
