#pragma once

#include "core/feedback/Messages.h"
#include "core/io/FileFailureNote.h"

/// Always false, for the operation that has failed to return. Gives the system's reason when it gave one.
inline bool ReportUnreadableFile(const MPathName& path, MessageIcon icon = MessageIcon::Warning)
{
    MessageBoxf(
        {icon},
        "The file %s cannot be opened.\nPlease verify the path or lock status of the file and try again.%s",
        path.GetFullPath().c_str(), OpenFailureNote(path).c_str());
    return false;
}
