#pragma once

#include "core/feedback/Messages.h"
#include "core/io/FileFailureNote.h"

#include <cstring>

/// Always false, for the operation that has failed to return. Gives the system's reason when it gave one.
inline bool ReportUnreadableFile(const MPathName& path, MessageIcon icon = MessageIcon::Warning)
{
    MessageBoxf(
        {icon},
        "The file %s cannot be opened.\nPlease verify the path or lock status of the file and try again.%s",
        path.GetFullPath().c_str(), OpenFailureNote(path).c_str());
    return false;
}

/// After a save whose project file took its name but that the disc did not confirm: it may not be kept, and
/// the journal that stays decides at the next open. Always false.
inline bool ReportUnconfirmedSave(const MPathName& path, int error)
{
    Warnf("The project was saved as %s, but the disk reported an error (%s), so the save may not be kept.\n"
          "Save the project again, or save it in another folder.",
          path.GetFullPath().c_str(), std::strerror(error));
    return false;
}
