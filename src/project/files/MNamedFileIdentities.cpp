/*
 * Stamps are kept by full path and compared with a fresh look at the file: whole, to tell whether
 * it was written since, or by device and inode alone, to tell whether it is still the same file.
 */
#include "project/files/MNamedFileIdentities.h"

#include "platform/LockedFile.h"

void MNamedFileIdentities::Note(const MPathName& path)
{
    const std::string fullPath = path.GetFullPath();
    // Forgetting the old note means that FindUnproven later asks only for a plain file here.
    if (const std::optional<MFileStamp> stamp = StampOfPlainFile(fullPath))
        m_files[fullPath] = {{stamp->device, stamp->inode}, *stamp};
    else
        m_files.erase(fullPath);
}

bool MNamedFileIdentities::IsUnchangedSinceNoted(const MPathName& path) const
{
    const std::string fullPath = path.GetFullPath();
    const auto noted = m_files.find(fullPath);
    // A file that has gone has no stamp, which equals no noted one.
    return noted != m_files.end() && StampOfPlainFile(fullPath) == noted->second.stamp;
}

std::vector<MPathName> MNamedFileIdentities::FindUnproven(const std::vector<MPathName>& paths) const
{
    std::vector<MPathName> unproven;
    for (const MPathName& path : paths) {
        const std::string fullPath = path.GetFullPath();
        // Passes whatever lies there now, even after Note, until Clear.
        if (m_missing.contains(fullPath))
            continue;
        const std::optional<MFileStamp> stamp = StampOfPlainFile(fullPath);
        const auto noted = m_files.find(fullPath);
        // Only which file it is counts: a window may write into a file without making it another.
        if (!stamp
            || (noted != m_files.end() && noted->second.identity != Identity{stamp->device, stamp->inode}))
            unproven.push_back(path);
    }
    return unproven;
}
