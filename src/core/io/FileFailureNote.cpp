/*
 * Turns the last recorded save or open failure, or one that the caller kept, into a line to append
 * to a message, and yields an empty string where there is no reason to give.
 */
#include "core/io/FileFailureNote.h"

#include "core/io/MFileStream.h"
#include "platform/FileFailures.h"

#include <cerrno>

namespace {

std::string Note(const std::string& reason, const std::string& path)
{
    return "\n" + reason + (path.empty() ? "" : ": " + path);
}

} // namespace

std::string SaveFailureNote(const MPathName& named)
{
    return SaveFailureNote(FileFailures::LastSave(), named);
}

std::string SaveFailureNoteNaming(const MPathName& path)
{
    return SaveFailureNoteNaming(FileFailures::LastSave(), path);
}

std::string SaveFailureNote(const MFileFailure& failure, const MPathName& named)
{
    if (!failure.HasFailed())
        return {};
    // The path is left out when the message already names that file.
    return Note(failure.DescribeReason(), failure.path == named.GetFullPath() ? std::string() : failure.path);
}

std::string SaveFailureNoteNaming(const MFileFailure& failure, const MPathName& path)
{
    const std::string note = SaveFailureNote(failure);
    // A note with a reason brings its own path; the given one only fills in when there is none.
    return note.empty() ? "\n" + path.GetFullPath() : note;
}

std::string OpenFailureNote(const MPathName& path)
{
    const std::string fullPath = path.GetFullPath();
    MFileFailure failure = FileFailures::LastOpen();
    // The record holds one failure, so its path must match before its reason is used. Otherwise
    // the file's existence decides between 0 and ENOENT.
    if (failure.path != fullPath) {
        // Whatever failed last was another file's.
        failure = {fullPath, path.Exists() ? 0 : ENOENT};
    }
    return failure.HasFailed() ? Note(failure.DescribeReason(), {}) : std::string();
}

std::string DamageNote(const MPathName& path)
{
    return Note("The file is damaged", path.IsEmpty() ? std::string() : path.GetFullPath());
}

std::string ReadFailureNote(const MPathName& path)
{
    // Opening it again tells which it is, whatever else has failed in between.
    MFileStream file;
    // The order matters: the reason is looked up after this attempt to open has failed.
    return file.OpenRead(path) ? DamageNote() : OpenFailureNote(path);
}
