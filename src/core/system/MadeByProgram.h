#pragma once

#include <string>
#include <vector>

/// The key of the workstation's own settings in the current user's registry: the window's placement, the
/// recent files, and what the program has made for the desktop.
inline constexpr char kProgramSettingsKey[] = "Software\\Kestrelvane\\velonmark-dental";

/// Notes a folder or a file that the workstation has just made where nothing was before, outside its own
/// folders: a folder for its file types, or what the desktop's tools wrote at its request. The uninstaller
/// takes such things away again once nothing else needs them; nothing that was there before is ever noted.
/// A path that is noted already is noted once.
void NoteMadeByProgram(const std::string& path);
/// In the order in which they were made.
[[nodiscard]] std::vector<std::string> GetMadeByProgram();

/// The levels of a folder that are not there yet, the outermost first; a name that anything takes, even a
/// broken link, counts as there.
[[nodiscard]] std::vector<std::string> MissingFolderLevels(const std::string& folder);
