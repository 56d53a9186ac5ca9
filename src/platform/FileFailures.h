#pragma once

#include <string>

/// Why the last file of this thread that could not be opened or saved failed, as the system reported it.
/// MFile notes each failure, so that a message can name the file and the reason, whichever writer or
/// reader met it.
struct MFileFailure {
    std::string path;
    /// An errno value; 0 when nothing has failed since the last Forget().
    int error = 0;

    [[nodiscard]] bool HasFailed() const { return error != 0; }
    /// The system's words for the reason, in English whatever the user's language.
    [[nodiscard]] std::string DescribeReason() const;
};

namespace FileFailures {

/// Of a file opened for reading or changing in place.
[[nodiscard]] MFileFailure LastOpen();
/// Of a save: making the replacement, writing, syncing, or putting it in place.
[[nodiscard]] MFileFailure LastSave();
/// Called by the file layer.
void NoteOpen(const std::string& path, int error);
void NoteSave(const std::string& path, int error);
/// Forgets both, at the start of an operation whose failure is to be explained.
void Forget();

/// The syncs that the disc refused on this thread (EIO, ENOSPC, EROFS, ...: it may not keep what was
/// written), counted from the start, with the errno value of the last one. A sync that the file system does
/// not offer is no refusal. Forget() leaves them, so that an operation compares the count before and after.
struct MRefusedSyncs {
    unsigned count = 0;
    int lastError = 0;
};
[[nodiscard]] MRefusedSyncs RefusedSyncs();
/// Called by the file layer.
void NoteRefusedSync(int error);

} // namespace FileFailures
