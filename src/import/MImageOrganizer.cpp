/*
 * Keeps one list of image files, each flagged for whether it started in the project and whether it
 * is to be there now. Scanning and choosing change only this list; Apply() then compares the two
 * flags and touches the project just where they differ.
 */
#include "import/MImageOrganizer.h"

#include "core/feedback/Messages.h"
#include "core/io/FileFailureNote.h"
#include "core/io/MTypedValue.h"
#include "imaging/files/MImageFile.h"
#include "platform/FileFailures.h"
#include "platform/FileSystem.h"
#include "project/MProject.h"

#include <set>

namespace {

std::optional<MImageInfo> ReadInfo(const MPathName& path)
{
    MImageFile file;
    return IsFile(path.GetFullPath()) && file.OpenAndReadHeader(path) ? std::optional(file.GetInfo())
                                                                      : std::nullopt;
}

} // namespace

MImageOrganizer::MImageOrganizer(const MProject& project)
    : m_hadImages(!project.GetImageFiles().empty())
{
    for (int slice = 0; slice < project.GetImageFiles().GetCount(); ++slice) {
        const MPathName path = project.GetImagePath(slice);
        // A project file that is missing or has no readable header gets no entry, so Apply()
        // leaves it alone.
        if (const auto info = ReadInfo(path)) {
            m_entries.push_back({path, *info, true, true});
            if (slice == 0)
                m_reference = *info;
        }
    }
}

void MImageOrganizer::ScanFolder(const MPathName& folder, bool onlyCompatible)
{
    // Project files stay listed even when marked for removal, since Apply() needs their entries.
    // Dropping the others shifts indexes, so one taken before a scan must not be used after it.
    std::erase_if(m_entries, [](const MImageFileEntry& entry) { return !entry.BelongsToProject(); });
    std::set<std::string> listed;
    for (const MImageFileEntry& entry : m_entries)
        listed.insert(entry.path.GetFullPath());
    for (const std::string& name : ListFolder(folder.GetDirectory())) {
        const MPathName path = folder.WithFileName(name);
        // A path that survived from the project is skipped, or it would be listed twice.
        const auto info = listed.contains(path.GetFullPath()) ? std::nullopt : ReadInfo(path);
        if (info && (!onlyCompatible || IsCompatible(*info)))
            m_entries.push_back({path, *info});
    }
}

void MImageOrganizer::AddToProject(int index)
{
    // The chosen entry matches its own position and is cleared here as well, so its flag must be
    // set after the loop.
    for (MImageFileEntry& entry : m_entries) {
        if (SameToThreeDecimals(entry.info.slicePosition, m_entries[index].info.slicePosition))
            entry.inProject = false;
    }
    m_entries[index].inProject = true;
}

bool MImageOrganizer::Apply(MProject& project) const
{
    // Removals run first, so a replacement is added after the file whose slice position it takes.
    for (const MImageFileEntry& entry : m_entries) {
        if (entry.wasInProject && !entry.inProject)
            project.RemoveImageFile(entry.path);
    }
    FileFailures::Forget();
    for (const MImageFileEntry& entry : m_entries) {
        if (entry.inProject && !entry.wasInProject && !project.AddImageFile(entry.path, true)) {
            const std::string written = SaveFailureNote();
            Errorf("The image file %s could not be copied into the project.%s",
                   entry.path.GetFileName().c_str(),
                   (written.empty() ? ReadFailureNote(entry.path) : written).c_str());
            // Stops at the first failure; removals and additions already made are not rolled back.
            return false;
        }
    }
    return true;
}
