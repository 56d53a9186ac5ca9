#pragma once

#include "core/io/MPathName.h"
#include "platform/FileFailures.h"

#include <string>

// The end of a message about a file that could not be saved or read: a line that gives the reason and the
// file, such as "\nNo space left on device: /home/anna/Patient.pat/Segment1.sgd". The messages keep their
// own words, and these follow them.

/// The reason of the last failed save since FileFailures::Forget(), with the file it failed on unless that is
/// `named`, the file that the message names already. Nothing when the system gave no reason.
[[nodiscard]] std::string SaveFailureNote(const MPathName& named = {});
/// For a message that names no file: the same, or else only `path`.
[[nodiscard]] std::string SaveFailureNoteNaming(const MPathName& path);
/// The same two for a failure that the caller kept, as a save's transaction does.
[[nodiscard]] std::string SaveFailureNote(const MFileFailure& failure, const MPathName& named = {});
[[nodiscard]] std::string SaveFailureNoteNaming(const MFileFailure& failure, const MPathName& path);
/// Why `path` could not be opened, when the system said so; otherwise nothing.
[[nodiscard]] std::string OpenFailureNote(const MPathName& path);
/// For a file that was opened but whose content could not be read.
[[nodiscard]] std::string DamageNote(const MPathName& path = {});
/// For a file that could not be read: the system's reason when it cannot be opened, else that it is damaged.
[[nodiscard]] std::string ReadFailureNote(const MPathName& path);
