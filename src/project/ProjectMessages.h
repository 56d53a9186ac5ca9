#pragma once

#include "core/feedback/Messages.h"
#include "core/io/MPathName.h"

/// Always false, for the operation that has failed to return.
inline bool ReportUnreadableFile(const MPathName& path, MessageIcon icon = MessageIcon::Warning)
{
    MessageBoxf(
        {icon},
        "The file %s cannot be opened.\nPlease verify the path or lock status of the file and try again.",
        path.GetFullPath().c_str());
    return false;
}
