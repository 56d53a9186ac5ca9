/*
 * Keeps three notes per thread: the last failed open, the last failed save and the running count
 * of refused syncs. Readers get copies, and no lock is needed as no thread sees another's notes.
 */
#include "platform/FileFailures.h"

#include <cstring>

namespace {

thread_local MFileFailure g_lastOpen;
thread_local MFileFailure g_lastSave;
thread_local FileFailures::MRefusedSyncs g_refusedSyncs;

} // namespace

std::string MFileFailure::DescribeReason() const
{
    // Not strerror(): a translated reason would stand in the middle of an English message.
    const char* description = strerrordesc_np(error);
    // strerrordesc_np() gives null for a number that it does not know, so 9999 reads "Error 9999".
    return description ? description : "Error " + std::to_string(error);
}

MFileFailure FileFailures::LastOpen()
{
    return g_lastOpen;
}

MFileFailure FileFailures::LastSave()
{
    return g_lastSave;
}

void FileFailures::NoteOpen(const std::string& path, int error)
{
    g_lastOpen = {path, error};
}

void FileFailures::NoteSave(const std::string& path, int error)
{
    g_lastSave = {path, error};
}

void FileFailures::Forget()
{
    g_lastOpen = g_lastSave = {};
}

FileFailures::MRefusedSyncs FileFailures::RefusedSyncs()
{
    return g_refusedSyncs;
}

void FileFailures::NoteRefusedSync(int error)
{
    ++g_refusedSyncs.count;
    g_refusedSyncs.lastError = error;
}
