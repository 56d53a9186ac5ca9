#pragma once

#include <string>
#include <vector>

// The folders that the programs work in. All are absolute and have no trailing separator.

[[nodiscard]] std::string ExecutablePath();
/// Where the program's data lies: the executable's folder, unless VELONMARK_PROGRAM_DIR names another.
[[nodiscard]] std::string ProgramFolder();
[[nodiscard]] std::string HomeFolder();
[[nodiscard]] std::string ConfigHome();
[[nodiscard]] std::string DataHome();
/// A folder that only this process uses. It is made on demand and removed, with its contents, at exit.
[[nodiscard]] std::string ScratchFolder();
/// Makes an empty file that only this user can read, and that stays at exit. Empty when that fails.
[[nodiscard]] std::string CreatePrivateTemporaryFile();

enum class FileAccess { Read, Write };

/// The path of a file that belongs beside the program. When the program folder cannot be written, changes
/// go to a per-user copy, which is then also the one that is read. Asking for write access makes that copy.
[[nodiscard]] std::string ProgramFilePath(const std::string& name, FileAccess access);
/// The sorted names of the files beside the program, per-user ones included.
[[nodiscard]] std::vector<std::string> ListProgramFiles();
