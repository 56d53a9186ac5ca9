/*
 * Gathers the files of a folder, has them grouped into image sets and writes a project for each
 * selected set.
 */
#include "import/ImportFolder.h"

#include "core/feedback/MProgressMonitor.h"
#include "import/media/MDiskDirectory.h"
#include "platform/FileSystem.h"

std::vector<MPathName> ImportFolder(const std::string& source, const std::string& target, ConversionMode mode)
{
    const MProgressTask task("Converting images");
    MDiskDirectory root;
    for (const std::string& name : ListFolder(source)) {
        if (const std::string path = source + '/' + name; IsFile(path))
            root.AddFile(path);
    }
    std::vector<MPathName> projects;
    if (!root.CreateImageSets())
        return projects;
    const MPathName folder = MPathName::Directory(target);
    for (MMediumItem* set : root.GetSelectedSets()) {
        // A set that fails to write is left out of the result, and the remaining sets are still
        // tried.
        if (set->WriteProject(folder, mode))
            projects.push_back(set->MakeProjectPath(folder));
    }
    return projects;
}
