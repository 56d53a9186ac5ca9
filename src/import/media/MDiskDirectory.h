#pragma once

#include "import/media/MImageSet.h"

class MRawReader;

/// The disk files that have been chosen for an import. Its children are the sets that they fall into.
class MDiskDirectory final : public MMediumEntry {
public:
    MDiskDirectory()
        : MMediumEntry("Directory")
    {
    }

    bool Expand() override { return true; }
    /// Adds the file, selected, to its set. False when no reader takes it; a status line says why.
    bool AddFile(const MPathName& path);
    /// Adds every image that the layout describes. False when the file cannot be opened.
    bool AddRawFile(const MPathName& path, const MRawReader& layout);
    /// The sets that have a selected image, in the order in which they were begun.
    [[nodiscard]] std::vector<MImageSet*> GetSelectedSets() const;

private:
    void AddImage(const MPathName& path, std::unique_ptr<MImageReader> reader);
    MImageSet& FindOrAdd(const MImageReader& reader);
};
