/*
 * Turns a document's name and place into a path, and hands an existing file to the desktop. Web
 * pages have a second way, the MHelpViewer in its service slot, and a message comes when neither
 * can show them. Other documents get only the desktop's program.
 */
#include "core/system/Help.h"

#include "core/MServiceSlot.h"
#include "core/feedback/Messages.h"
#include "core/system/Directories.h"
#include "platform/FileSystem.h"
#include "platform/MProcess.h"

#include <filesystem>

namespace {

std::string PathOf(const std::string& name, DocumentPlace place)
{
    if (place == DocumentPlace::ProgramDirectory)
        return ProgramFilePath(name, FileAccess::Read);
    if (place == DocumentPlace::HelpPages)
        return MPathName::Directory(ProgramFolder() + "/help/pages").FindStoredFile(name).GetFullPath();
    // With an error code, a failure gives an empty path instead of an exception.
    std::error_code error;
    return std::filesystem::absolute(name, error).string();
}

bool ShowInOwnWindow(const std::string& path, const std::string& anchor)
{
    MHelpViewer* const viewer = MServiceSlot<MHelpViewer>::Get();
    return viewer && viewer->ShowPage(path, anchor);
}

} // namespace

bool ShowHelpPage(const std::string& page, const std::string& anchor)
{
    const std::string path = PathOf(page, DocumentPlace::HelpPages);
    if (!IsFile(path)) {
        Errorf("Cannot open the help file\n'%s'.\nThe file does not exist.", path.c_str());
        return false;
    }
    if (OpenHtmlFile(path, anchor))
        return true;
    Errorf("Cannot open the help file '%s'.", (anchor.empty() ? path : path + "#" + anchor).c_str());
    return false;
}

bool OpenHtmlFile(const std::string& path, const std::string& anchor)
{
    // The desktop's handler says only later that it found no program, so the stand-in comes then; without
    // a handler at all it comes at once.
    const auto standIn = [path, anchor] {
        // This may run after OpenHtmlFile() has returned, so it holds copies of the path and the
        // anchor.
        if (!ShowInOwnWindow(path, anchor))
            Errorf("Cannot open the help file '%s'.\nThe desktop has no program that shows web pages.",
                   path.c_str());
    };
    return OpenWithDesktop(FileUrl(path, anchor), standIn) || ShowInOwnWindow(path, anchor);
}

bool ShellOpenFile(const std::string& name, DocumentPlace place)
{
    const std::string path = PathOf(name, place);
    // A missing file gives false without a message, so telling the user is left to the caller.
    return IsFile(path) && OpenWithDesktop(path, [path] {
               Errorf("Cannot open the file '%s'.\nThe desktop has no program for it.", path.c_str());
           });
}
