#include "setup/install/MShortcut.h"

#include "platform/DesktopEntry.h"
#include "platform/FileSystem.h"
#include "setup/install/MUninstallLog.h"
#include "setup/system/SetupFiles.h"
#include "setup/system/ShellFolders.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string CommandLine(const std::string& target, const std::vector<std::string>& arguments)
{
    if (!IsFile(target) || access(target.c_str(), X_OK) != 0)
        return "xdg-open " + QuoteDesktopArgument(target);

    // GLib looks for the first word before it turns "%%" back into "%", and ignores the entry when there is
    // no such program. Unlike env, nice never takes a path for an assignment.
    std::string line = target.find('%') == std::string::npos ? "" : "nice -n 0 ";
    line += QuoteDesktopArgument(target);
    for (const std::string& argument : arguments)
        line += " " + QuoteDesktopArgument(argument);
    return line;
}

} // namespace

MPathName MShortcut::GetFileIn(MPathName location) const
{
    constexpr size_t kLongestName = 256;
    location.SetName(name, kLongestName);
    location.SetExtension(".desktop");
    return location;
}

bool MShortcut::Save(const MPathName& file, MUninstallLog& log) const
{
    if (!IsAbsolute(file) || (IsStandardFolder(file.GetDirectory()) && !log.MakeFolders(file.GetFolder())))
        return false;

    std::string text = "[Desktop Entry]\nType=Application\n";
    text += "Name=" + EscapeDesktopValue(name) + "\nComment=" + EscapeDesktopValue(name) + "\n";
    if (workingDirectory.starts_with('/'))
        text += "Path=" + EscapeDesktopValue(workingDirectory) + "\n";
    text += "Exec=" + CommandLine(target.GetFullPath(), arguments) + "\n";
    if (const std::string icon = target.GetFullPath() + ".svg"; IsFile(icon))
        text += "Icon=" + EscapeDesktopValue(icon) + "\n";

    if (!WriteWholeFile(file.GetFullPath(), text))
        return false;
    // Without this a desktop asks before it trusts the entry, which is no reason to leave it out of the log.
    constexpr mode_t kTrusted = 0755;
    chmod(file.GetFullPath().c_str(), kTrusted);
    return true;
}
