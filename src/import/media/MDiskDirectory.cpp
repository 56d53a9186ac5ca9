/*
 * Gathers image files as selected entries and sorts them into one directory per image set.
 * AddFile() and AddRawFile() make one MDiskFile for each image; CreateImageSets() then moves the
 * entries under set directories. A directory's place in setDirectories must equal its set number
 * in the MImageSetList, which ties the two together.
 */
#include "import/media/MDiskDirectory.h"

#include "import/media/MDiskFile.h"
#include "import/readers/MRawReader.h"
#include "import/readers/ReaderTable.h"

#include <algorithm>

MDiskDirectory::MDiskDirectory(std::string sourcePath)
{
    m_sourcePath = std::move(sourcePath);
}

bool MDiskDirectory::CreateImageSets()
{
    if (Is(MediumFlag::kImageSet))
        return true;
    Expand();
    if (m_children.empty())
        return false;
    MImageSetList& sets = ProvideImageSetList();

    // Files, and the files of plain folders, are sorted anew; sets made before stay where they are.
    Children kept;
    std::vector<std::unique_ptr<MMediumEntry>> work;
    // Plain folders are opened one level deep and go themselves; only their entries move on.
    for (std::unique_ptr<MMediumEntry>& child : TakeChildren()) {
        if (child->Is(MediumFlag::kFile))
            work.push_back(std::move(child));
        else if (child->Is(MediumFlag::kDirectory) && !child->Is(MediumFlag::kImageSet)) {
            for (std::unique_ptr<MMediumEntry>& grandchild : child->TakeChildren())
                work.push_back(std::move(grandchild));
        } else
            kept.push_back(std::move(child));
    }
    // The sets of an earlier grouping, by set number.
    std::vector<MMediumEntry*> setDirectories;
    for (std::unique_ptr<MMediumEntry>& child : kept) {
        // Asked before the move, which leaves child empty.
        const bool isSet = child->Is(MediumFlag::kImageSet);
        MMediumEntry& added = AddChild(std::move(child));
        if (isSet)
            setDirectories.push_back(&added);
    }

    for (std::unique_ptr<MMediumEntry>& entry : work) {
        auto* file = dynamic_cast<MMediumFile*>(entry.get());
        // Entries passed over here are destroyed with work at the end.
        if (!file || !file->GetReader() || !entry->IsAnySelected())
            continue;
        const MImageReader& reader = *file->GetReader();
        const MImageSetList::Place place =
            sets.FindOrAdd(reader.GetImageInfo(), reader.GetScanIdentity(), reader.GetSeriesName());
        // A number beyond the directories means a new set: with two directories, set 2 makes the
        // third.
        if (place.set >= std::ssize(setDirectories)) {
            auto directory = std::make_unique<MDiskDirectory>(m_sourcePath);
            directory->AddFlags(MediumFlag::kImageSet);
            directory->SetTargetName(sets.MakeSetFolderName(place.set));
            directory->SetLabel(sets.GetPatientName(place.set));
            setDirectories.push_back(&AddChild(std::move(directory)));
        }
        // The raw pointer stays valid until the move below, which hands over the ownership of the
        // entry.
        file->SetTargetName(sets.MakeImageFileName(place.set, place.image));
        setDirectories[static_cast<size_t>(place.set)]->AddChild(std::move(entry));
    }
    LabelImageSets(setDirectories, sets);
    return true;
}

bool MDiskDirectory::AddFile(const MPathName& path, const ReaderCheck& check)
{
    std::vector<std::unique_ptr<MImageReader>> images = DetectImageFileType(path);
    // Every image has to pass before the first is added, so one refusal leaves out the whole file.
    if (images.empty() || (check && !std::all_of(images.begin(), images.end(), [&](const auto& image) {
                               return check(*image);
                           })))
        return false;
    for (std::unique_ptr<MImageReader>& image : images)
        AddImage(path, std::move(image));
    return true;
}

// An image count below 1 is taken as 1. With offsets 0, 1000, 2000 and 3000 in a file of 2500
// bytes, four entries are made, the last of them wholly outside.
bool MDiskDirectory::AddRawFile(const MPathName& path, const MRawReader& layout)
{
    const int64_t size = path.GetFileSize();
    if (size < 0)
        return false;
    // The first image that lies outside the file is reported when it fails; more of them would add nothing.
    for (int index = 0; index < std::max(layout.GetSettings().imageCount, 1); ++index) {
        AddImage(path, std::make_unique<MRawReader>(layout.ForImage(index)));
        const int64_t offset = layout.GetDataOffset(index);
        // Offsets that stop growing end the loop too, as further images would not lie behind this
        // one.
        if (offset >= size || layout.GetDataOffset(index + 1) <= offset)
            break;
    }
    return true;
}

std::vector<MMediumItem*> MDiskDirectory::GetSelectedSets()
{
    std::vector<MMediumItem*> sets;
    for (const auto& child : m_children) {
        if (child->Is(MediumFlag::kImageSet) && child->IsAnySelected())
            sets.push_back(static_cast<MMediumItem*>(child.get()));
    }
    return sets;
}

// Images of one file share its path and differ in their reader.
void MDiskDirectory::AddImage(const MPathName& path, std::unique_ptr<MImageReader> reader)
{
    auto file = std::make_unique<MDiskFile>(path.GetFullPath(), std::move(reader));
    file->UpdateLabel();
    file->SetSelected(true);
    AddChild(std::move(file));
}
