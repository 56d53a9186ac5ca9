#pragma once

#include <string>
#include <vector>

// The folders that the programs work in. All are absolute and have no trailing separator.

[[nodiscard]] std::string ExecutablePath();
/// Where the program's data lies: the executable's folder, unless VELONMARK_PROGRAM_DIR names another.
[[nodiscard]] std::string ProgramFolder();
[[nodiscard]] std::string HomeFolder();
/// The desktop's folder for the user's documents, or the home folder while that folder does not exist.
[[nodiscard]] std::string DocumentsFolder();
[[nodiscard]] std::string ConfigHome();
/// The maker's folder below ConfigHome(), which the settings of all its programs share.
[[nodiscard]] std::string SettingsFolder();
[[nodiscard]] std::string DataHome();
/// A folder that only this process uses. It is made on demand and removed, with its contents, at exit. It
/// holds a lock file for as long as the process lives, so that the next process that makes its own removes
/// the folders of processes that were killed (RemoveAbandonedScratchFolders()).
[[nodiscard]] std::string ScratchFolder();
/// Removes the scratch folders of this user whose process has gone: those whose lock file can be taken.
void RemoveAbandonedScratchFolders();
/// Makes an empty file that only this user can read, and that stays at exit. Empty when that fails.
[[nodiscard]] std::string CreatePrivateTemporaryFile();

enum class FileAccess {
    Read,
    /// The user's copy of a whole file, which starts as a copy of the installed default.
    Write,
    /// The user's copy that holds only what the user changed, over the installed default. Nothing is made
    /// before the writer saves it.
    Change,
};

/// The installed default of a file that belongs beside the program. The program reads it and never writes it.
[[nodiscard]] std::string InstalledFilePath(const std::string& name);
/// Decides where a file that belongs beside the program is read and written. The files beside the program
/// are the installed defaults, the same for every user; each user's changes go to that user's copy under
/// $XDG_CONFIG_HOME, whatever the permissions of the program folder. Reading takes the user's copy when
/// there is one, else the installed default. Asking to write gives the copy, and for FileAccess::Write
/// makes it; the installed default is never the answer.
[[nodiscard]] std::string ProgramFilePath(const std::string& name, FileAccess access);
/// The sorted names of the files beside the program, per-user ones included.
[[nodiscard]] std::vector<std::string> ListProgramFiles();
