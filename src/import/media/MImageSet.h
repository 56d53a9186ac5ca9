#pragma once

#include "import/media/MMediumFile.h"

#include <optional>

/// Images that can be stacked, and that become one project. Its children are all MMediumFile.
class MImageSet final : public MMediumEntry {
public:
    /// `index` counts the sets of one source, and keeps their folders apart.
    MImageSet(const MImageReader& first, int index);

    [[nodiscard]] bool Accepts(const MImageReader& reader) const;
    /// The names of the folder and of all files follow the label.
    void Rename(std::string label) { m_label = std::move(label); }
    [[nodiscard]] std::string MakeSetFolderName() const;
    [[nodiscard]] std::string MakeImageFileName(size_t number) const;

    /// Converts the selected images into the set's folder below `target`, asking before it overwrites
    /// anything. Returns the path of the project file when that was written.
    std::optional<MPathName> WriteProject(const MPathName& target, ConversionMode mode);

private:
    [[nodiscard]] bool ConfirmOverwrite(const MPathName& projectPath) const;
    [[nodiscard]] bool ConvertImages(const MPathName& projectPath, ConversionMode mode);
    [[nodiscard]] bool WriteInformationFile(const MPathName& projectPath) const;

    MImageInfo m_key;
    std::string m_scanIdentity;
    int m_index;
};
