#pragma once

#include "import/media/MMediumDirectory.h"

#include <functional>

class MRawReader;

/// A folder of the disks, or the root that gathers the disk files the user adds. Its files are added by
/// the import dialog, so expanding finds nothing more.
class MDiskDirectory : public MMediumDirectory {
public:
    explicit MDiskDirectory(std::string sourcePath = {});

    bool Expand() override { return true; }
    /// Sorts the selected files into one image-set directory per set; files that are not selected go.
    bool CreateImageSets() override;

    /// Asked about each reader of a file before its images are added; false leaves the file out.
    using ReaderCheck = std::function<bool(MImageReader& reader)>;

    /// Adds the file's images, selected, when a reader recognises it; a status line says what it is or why
    /// not. False also when the check leaves the file out.
    bool AddFile(const MPathName& path, const ReaderCheck& check = {});
    /// Adds, selected, every image that the layout describes in the file. False when it cannot be opened.
    bool AddRawFile(const MPathName& path, const MRawReader& layout);
    /// The image sets with a selected image, in the order in which they began.
    [[nodiscard]] std::vector<MMediumItem*> GetSelectedSets();

private:
    void AddImage(const MPathName& path, std::unique_ptr<MImageReader> reader);
};
