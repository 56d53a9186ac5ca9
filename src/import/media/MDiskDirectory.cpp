#include "import/media/MDiskDirectory.h"

#include "import/readers/MRawReader.h"
#include "import/readers/ReaderTable.h"

bool MDiskDirectory::AddFile(const MPathName& path, const ReaderCheck& check)
{
    std::vector<std::unique_ptr<MImageReader>> images = DetectImageFileType(path);
    if (images.empty() || (check && !std::all_of(images.begin(), images.end(), [&](const auto& image) {
                               return check(*image);
                           })))
        return false;
    for (std::unique_ptr<MImageReader>& image : images)
        AddImage(path, std::move(image));
    return true;
}

bool MDiskDirectory::AddRawFile(const MPathName& path, const MRawReader& layout)
{
    const int64_t size = path.GetFileSize();
    if (size < 0)
        return false;
    // The first image that lies outside the file is reported when it fails; more of them would add nothing.
    for (int index = 0; index < std::max(layout.GetSettings().imageCount, 1); ++index) {
        AddImage(path, std::make_unique<MRawReader>(layout.ForImage(index)));
        const int64_t offset = layout.GetDataOffset(index);
        if (offset >= size || layout.GetDataOffset(index + 1) <= offset)
            break;
    }
    return true;
}

std::vector<MImageSet*> MDiskDirectory::GetSelectedSets() const
{
    std::vector<MImageSet*> sets;
    for (const auto& child : m_children) {
        if (child->IsAnySelected())
            sets.push_back(static_cast<MImageSet*>(child.get()));
    }
    return sets;
}

void MDiskDirectory::AddImage(const MPathName& path, std::unique_ptr<MImageReader> reader)
{
    MImageSet& set = FindOrAdd(*reader);
    set.AddChild(std::make_unique<MDiskFile>(path, std::move(reader)));
    set.GetChildren().back()->SetSelected(true);
}

MImageSet& MDiskDirectory::FindOrAdd(const MImageReader& reader)
{
    for (const auto& child : m_children) {
        if (auto& set = static_cast<MImageSet&>(*child); set.Accepts(reader))
            return set;
    }
    AddChild(std::make_unique<MImageSet>(reader, static_cast<int>(m_children.size())));
    return static_cast<MImageSet&>(*m_children.back());
}
