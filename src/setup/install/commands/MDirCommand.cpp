/*
 * Makes the directories of a source tree at the target at once and logs them, but only queues the
 * files, as commands for the file list that a run takes later.
 */
#include "setup/install/commands/MDirCommand.h"

#include "platform/FileSystem.h"
#include "setup/install/FileCopy.h"
#include "setup/install/MInstallContext.h"
#include "setup/system/SetupFiles.h"

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Climbs from the directory towards the root until it meets the tree: "/srv/cd/out" lies in
// "/srv/cd" after one step. weakly_canonical() resolves links and accepts a directory that does
// not exist yet.
bool LiesInTree(const MPathName& directory, const MPathName& tree)
{
    std::error_code error;
    fs::path place = fs::weakly_canonical(directory.GetDirectory(false), error);
    while (place.has_relative_path() && !IsSameFile(place, tree.GetDirectory()))
        place = place.parent_path();
    return IsSameFile(place, tree.GetDirectory());
}

} // namespace

void MDirCommand::SetField(int index, const std::string& text)
{
    // Each field is the default of those after it.
    std::string* const fields[] = {&m_source, &m_target, &m_description};
    // A source "docs" alone sets all three; a target given later replaces the target and the
    // description, not the source.
    for (int field = index; field < std::ssize(fields); ++field)
        *fields[field] = text;
}

bool MDirCommand::Process(MInstallContext& context)
{
    const MPathName source =
        FindOnMedium(Resolve(context.sourceDirectory, MPathName::Directory(NativePath(m_source))));
    const MPathName target =
        Resolve(context.GetDirectory(m_base), MPathName::Directory(NativePath(m_target)));
    if (!IsAbsolute(target))
        return false;
    // A target inside the source would make CopyTree() meet the folders that it is making.
    return LiesInTree(target, source) ? RefuseTarget(target.GetDirectory(false))
                                      : CopyTree(context, source, target);
}

bool MDirCommand::CopyTree(MInstallContext& context, const MPathName& source, const MPathName& target) const
{
    // Listing a folder takes the right to read it, reaching its entries the right to search it.
    if (access(source.GetDirectory().c_str(), R_OK | X_OK) != 0)
        return RefuseSource(source.GetDirectory(false));
    if (!target.CreateDirectories())
        return RefuseTarget(target.GetDirectory(false));
    if (!context.log.AddDir(target))
        return false;

    for (const std::string& name : ListFolder(source.GetDirectory())) {
        const std::string from = source.GetDirectory() + name;
        const std::string to = target.GetDirectory() + name;
        std::error_code error;
        // Links are not followed, so a link to a folder is queued like a file and a circle of
        // links cannot keep the recursion going.
        const fs::file_status status = fs::symlink_status(from, error);
        if (fs::is_directory(status)) {
            if (!CopyTree(context, MPathName::Directory(from), MPathName::Directory(to)))
                return false;
        } else if (!fs::is_other(status)) {
            // Pipes, sockets and devices are left out.
            context.commands.files.emplace_back(from, to, m_description);
        }
    }
    return true;
}
