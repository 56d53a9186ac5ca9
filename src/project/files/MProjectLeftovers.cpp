// What a project removes of interrupted saves and imports, and of its own files that nothing names.

#include "platform/FileSystem.h"
#include "project/MProject.h"
#include "project/files/MProjectSave.h"
#include "project/files/MSaveJournal.h"

namespace {

std::vector<std::string> NamesOf(const std::vector<MPathName>& paths)
{
    std::vector<std::string> names;
    for (const MPathName& path : paths)
        names.push_back(path.GetFileName());
    return names;
}

} // namespace

bool MProjectSave::TakeRecord(MProject& project)
{
    return !project.GetPath().IsEmpty()
           && project.GetLedger().TakeRecord(project.GetPath(), GetUsedNames(project));
}

void MProjectSave::RemoveLeftovers(const MProject& project)
{
    const std::string folder = project.GetPath().GetDirectory();
    if (folder.empty())
        return;
    // A save that was cut short is settled first: undone, its new files go, or finished, its old ones go.
    MSaveJournal::SettleAbandoned(folder);
    RemoveAbandonedSaves(folder);
    MProjectRecord::RemoveAbandoned(folder, NamesOf(GetWrittenFiles(project)));
}

std::vector<std::string> MProjectSave::GetUsedNames(const MProject& project)
{
    std::vector<MPathName> used = GetWrittenFiles(project);
    // The first is the project file itself.
    used.erase(used.begin());
    return NamesOf(used);
}
