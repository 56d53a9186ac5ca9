#pragma once

#include "core/io/MPathName.h"
#include "imaging/files/MImageInfo.h"

#include <vector>

class MProject;

struct MImageFileEntry {
    MPathName path;
    MImageInfo info;
    bool inProject = false;
    bool wasInProject = false;

    /// Otherwise it is only listed because it lies in the folder that was scanned last.
    [[nodiscard]] bool BelongsToProject() const { return inProject || wasInProject; }
};

/// The image files of a project and of one folder, and which of them are to make up the project.
class MImageOrganizer {
public:
    explicit MImageOrganizer(const MProject& project);

    [[nodiscard]] const std::vector<MImageFileEntry>& GetEntries() const { return m_entries; }
    /// Lists this folder's image files in place of the last one's.
    void ScanFolder(const MPathName& folder, bool onlyCompatible);
    /// Anything goes with a project that had no images.
    [[nodiscard]] bool IsCompatible(const MImageInfo& info) const
    {
        return !m_hadImages || !info.Differs(m_reference);
    }
    /// Takes out whatever has the same slice position.
    void AddToProject(int index);
    void RemoveFromProject(int index) { m_entries[index].inProject = false; }
    /// False, with a message, when a file could not be added.
    [[nodiscard]] bool Apply(MProject& project) const;

private:
    std::vector<MImageFileEntry> m_entries;
    MImageInfo m_reference;
    bool m_hadImages;
};
