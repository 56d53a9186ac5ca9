/*
 * Works out where the desktop keeps its menu, autostart and desktop folders, and recognises
 * folders that must not be treated as the product's own. Paths are computed afresh at each call
 * from the environment and the user's settings; nothing is created here.
 */
#include "setup/system/ShellFolders.h"

#include "core/io/MPathName.h"
#include "core/text/Format.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"

namespace {

/// user-dirs.dirs holds lines such as XDG_DESKTOP_DIR="$HOME/Bureau", with the shell's backslash escapes.
std::optional<std::string> ReadDesktopLine(std::string_view line)
{
    constexpr std::string_view kStart = "XDG_DESKTOP_DIR=\"";
    constexpr std::string_view kHome = "$HOME";
    if (!line.starts_with(kStart))
        return std::nullopt;
    line.remove_prefix(kStart.size());

    // With the home folder at /home/x, "$HOME/Bureau" starts as /home/x and the loop copies from
    // index 5, giving /home/x/Bureau.
    const bool atHome = line.starts_with(kHome);
    std::string path = atHome ? HomeFolder() : "";
    // A backslash takes the next character literally, so an escaped quote does not end the path.
    for (size_t i = atHome ? kHome.size() : 0; i < line.size() && line[i] != '"'; ++i)
        path += line[i] == '\\' && i + 1 < line.size() ? line[++i] : line[i];
    // Relative paths are rejected, and the caller keeps the folder it had.
    return path.starts_with('/') ? std::optional(path) : std::nullopt;
}

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    // An unset variable gives a null pointer, from which no std::string may be built.
    return value ? value : "";
}

} // namespace

std::string ProgramsMenuFolder()
{
    return DataHome() + "/applications";
}

std::string StartupFolder()
{
    return ConfigHome() + "/autostart";
}

std::string DesktopFolder()
{
    std::string folder = HomeFolder() + "/Desktop";
    const std::string text = ReadWholeFile(ConfigHome() + "/user-dirs.dirs").value_or("");
    // The last valid line wins, as it would in a shell; without one, ~/Desktop remains.
    for (const std::string_view line : Split(text, '\n'))
        folder = ReadDesktopLine(Trimmed(line)).value_or(folder);
    return folder;
}

bool IsStandardFolder(const std::string& path)
{
    const std::string folders[] = {ProgramsMenuFolder(),
                                   StartupFolder(),
                                   DesktopFolder(),
                                   HomeFolder(),
                                   ConfigHome(),
                                   DataHome(),
                                   HomeFolder() + "/.cache",
                                   HomeFolder() + "/.local/state",
                                   Variable("XDG_CACHE_HOME"),
                                   Variable("XDG_STATE_HOME"),
                                   Variable("XDG_RUNTIME_DIR")};
    return std::any_of(std::begin(folders), std::end(folders), [&](const std::string& folder) {
        // Unset variables arrive as empty text and must not match anything. The comparison by name
        // also works for folders that do not exist yet.
        return !folder.empty()
               && (MPathName::Directory(folder) == MPathName::Directory(path) || IsSameFile(folder, path));
    });
}
