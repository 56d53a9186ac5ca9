#pragma once

#include "import/media/MImageSet.h"

#include <functional>

class MRawReader;

/// The disk files that have been chosen for an import. Its children are the sets that they fall into.
class MDiskDirectory final : public MMediumEntry {
public:
    MDiskDirectory()
        : MMediumEntry("Directory")
    {
    }

    bool Expand() override { return true; }
    /// Asked about each reader of a file before its images are added; false leaves the file out.
    using ReaderCheck = std::function<bool(MImageReader& reader)>;

    /// Adds the file's images, selected, to their sets. False when no reader takes it, and a status line
    /// says why, or when the check leaves it out.
    bool AddFile(const MPathName& path, const ReaderCheck& check = {});
    /// Adds every image that the layout describes. False when the file cannot be opened.
    bool AddRawFile(const MPathName& path, const MRawReader& layout);
    /// The sets that have a selected image, in the order in which they were begun.
    [[nodiscard]] std::vector<MImageSet*> GetSelectedSets() const;

private:
    void AddImage(const MPathName& path, std::unique_ptr<MImageReader> reader);
    MImageSet& FindOrAdd(const MImageReader& reader);
};
