/*
 * Each pass of the loop stamps the project file, asks about replacing it if the ledger finds it
 * changed, and only then takes the lock. Under the lock, the stamp and the backup name are
 * compared with those from before the question, and a difference starts a new pass. Otherwise a
 * changed file is kept first, and `write` runs in the same transaction.
 */
#include "project/ChangedProjectFile.h"

#include "core/feedback/Messages.h"
#include "core/io/FileFailureNote.h"
#include "platform/FileFailures.h"
#include "platform/FileSystem.h"
#include "project/MProject.h"
#include "project/files/MProjectSave.h"
#include "project/files/MSaveTransaction.h"

#include <optional>

namespace {

bool MayReplace(const MProject& project, const MPathName& backup)
{
    return MessageBoxf({MessageIcon::Question, MessageButtons::YesNo, 1},
                       "The project file %s has been changed on the disk since this window opened or saved "
                       "it, perhaps by another window.\nDo you want to replace it with the project of this "
                       "window ?\nThe file on the disk is then kept as %s.",
                       project.GetPath().GetFullPath().c_str(), backup.GetFileName().c_str())
           == Answer::Yes;
}

/// "Backup of Patient.vpj", or with a number when that is taken.
MPathName BackupPathFor(const MProject& project)
{
    return project.GetPath().WithFileName(MProjectSave::GetDefaultBackupName(project) + kProjectExtension);
}

} // namespace

bool SaveOverChangedFile(MProject& project, const std::function<bool(MSaveTransaction&)>& write)
{
    for (;;) {
        const MPathName& path = project.GetPath();
        // Taken before the ledger looks at the file, so that a change made at any moment from here
        // to the lock gives a different stamp below.
        const std::optional<MFileStamp> asked = StampOf(path.GetFullPath());
        const bool isChanged = project.GetLedger().HasChangedOnDisk(project.GetPath());
        const MPathName backup = isChanged ? BackupPathFor(project) : MPathName();
        if (isChanged && !MayReplace(project, backup))
            return false;
        // Local to the pass: `continue` destroys it, so the next question is asked without the
        // lock.
        MSaveTransaction transaction(path);
        if (transaction.Lock() == MProjectSaveLock::State::Cancelled)
            return false;
        // Another window may have saved, or taken the backup's name, while the user was asked: the answer was
        // about another file.
        if (StampOf(path.GetFullPath()) != asked || (isChanged && BackupPathFor(project) != backup))
            continue;
        if (!isChanged)
            return write(transaction);
        FileFailures::Forget();
        // Has to come before `write`, which replaces the very file that the backup keeps.
        if (MProjectSave(project).KeepFileOnDiskAs(backup, transaction))
            return write(transaction);
        Warnf("The project file %s could not be kept as %s, so it was not replaced.%s",
              path.GetFullPath().c_str(), backup.GetFileName().c_str(),
              SaveFailureNote(transaction.GetFailure()).c_str());
        return false;
    }
}
