#pragma once

#include "core/feedback/Messages.h"
#include "core/io/FileFailureNote.h"
#include "core/text/Format.h"

#include <string>
#include <string_view>

/// Always false, for the operation that has failed to return. Gives the system's reason when it gave one.
inline bool ReportUnreadableFile(const MPathName& path, MessageIcon icon = MessageIcon::Warning)
{
    MessageBoxf(
        {icon},
        "The file %s cannot be opened.\nPlease verify the path or lock status of the file and try again.%s",
        path.GetFullPath().c_str(), OpenFailureNote(path).c_str());
    return false;
}

/// How a save that the disc did not keep is told, whatever it saved: `what` ("The project", "The backup")
/// names it. Of a save whose project file took its name before the disc reported an error: the file is there,
/// and may not be kept.
inline std::string DescribeUnconfirmedSave(std::string_view what, const MPathName& path, int error)
{
    return Sprintf("%.*s was saved as %s, but the disk reported an error (%s), so the save may not be kept.",
                   static_cast<int>(what.size()), what.data(), path.GetFullPath().c_str(),
                   MFileFailure{path.GetFullPath(), error}.DescribeReason().c_str());
}

/// Of a save that the disc refused as it began, before any file of it took its name: nothing was saved.
inline std::string DescribeRefusedSave(std::string_view what, const MPathName& path, int error)
{
    return Sprintf("%.*s was not saved as %s, because the disk reported an error (%s) as the save began.",
                   static_cast<int>(what.size()), what.data(), path.GetFullPath().c_str(),
                   MFileFailure{path.GetFullPath(), error}.DescribeReason().c_str());
}

/// What the user may do after a save of the project that the disc did not keep.
inline constexpr char kSaveAgainAdvice[] = "\nSave the project again, or save it in another folder.";

/// After a save whose project file took its name but that the disc did not confirm: it may not be kept, and
/// the journal that stays decides at the next open. Always false.
inline bool ReportUnconfirmedSave(const MPathName& path, int error)
{
    Warnf("%s%s", DescribeUnconfirmedSave("The project", path, error).c_str(), kSaveAgainAdvice);
    return false;
}
