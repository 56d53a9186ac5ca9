#pragma once

#include <functional>

class MProject;
class MSaveTransaction;

/// Runs `write`, a save of `project` over its own file, as one save (MSaveTransaction). When the project file
/// is not the one that `project` read or saved last, as when another window has saved it since, the user is
/// asked first whether to replace it; the file on the disk is then kept as a project of its own, so that
/// nothing that it names is lost, as the first step of the same save. Every command that writes a project
/// over its own file goes through here.
///
/// No lock is held while the user is asked: the save takes the folder's lock only then, looks at the file
/// again, and asks again when it has changed meanwhile. False, and nothing written, when the user says No or
/// cancels the wait, or when the file cannot be kept (with a message); otherwise what `write` gives.
[[nodiscard]] bool SaveOverChangedFile(MProject& project,
                                       const std::function<bool(MSaveTransaction&)>& write);
