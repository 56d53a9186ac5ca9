#pragma once

#include <string>

// Where the user's desktop looks for shortcuts. The folders need not exist yet.

[[nodiscard]] std::string ProgramsMenuFolder();
[[nodiscard]] std::string StartupFolder();
[[nodiscard]] std::string DesktopFolder();

/// One of those three, the home folder or an XDG base directory: made on demand, and never removed.
[[nodiscard]] bool IsStandardFolder(const std::string& path);
