#include "framework/MFileChooser.h"

#include "core/MServiceSlot.h"
#include "core/system/Directories.h"
#include "platform/FileSystem.h"

namespace {

/// With the folder to start in: the working directory when none is given, and the nearest one that exists,
/// since a dialog given a folder that is not there starts in the process's current folder. The data folder,
/// for one, is made only by the first import.
MFileRequest Completed(MFileRequest request)
{
    std::string folder = request.start.GetDirectory(false);
    if (folder.empty())
        folder = GetWorkingDirectory().GetDirectory(false);
    while (!IsFolder(folder) && folder.rfind('/') != std::string::npos && folder != "/")
        folder.resize(std::max<size_t>(folder.rfind('/'), 1));
    const std::string name = request.start.HasFileName() ? request.start.GetFileName() : std::string();
    request.start = MPathName::Directory(folder).WithFileName(name);
    return request;
}

} // namespace

std::optional<MPathName> ChooseFileToOpen(const MFileRequest& request)
{
    MFileChooser* chooser = MServiceSlot<MFileChooser>::Get();
    const MPathArray paths = chooser ? chooser->ChooseToOpen(Completed(request), false) : MPathArray();
    return paths.empty() ? std::nullopt : std::optional(paths.front());
}

MPathArray ChooseFilesToOpen(const MFileRequest& request)
{
    MFileChooser* chooser = MServiceSlot<MFileChooser>::Get();
    return chooser ? chooser->ChooseToOpen(Completed(request), true) : MPathArray();
}

std::optional<MChosenFile> ChooseFileToSave(const MFileRequest& request)
{
    MFileChooser* chooser = MServiceSlot<MFileChooser>::Get();
    return chooser ? chooser->ChooseToSave(Completed(request)) : std::nullopt;
}
