/*
 * Writes and reads a project file as blocks, each an outer chunk with its own tag around a "DATA"
 * chunk whose version tells the layout of the values. The writers use the current layouts, while
 * the readers go by the stored version and fill in what an earlier one lacks. The free functions
 * further down gather the file names from those lists and keep "is no project" apart from "cannot
 * be told", so that an unreadable file is not taken for one that names nothing.
 */
#include "project/files/MProjectFile.h"

#include "core/io/MChunkIndex.h"
#include "core/system/MVersionInfo.h"
#include "platform/FileSystem.h"
#include "platform/TextEncoding.h"
#include "project/MProject.h"

#include <algorithm>
#include <iterator>

namespace {

// The tag serves both directions, the version only writing: a reader is given the version that the
// file holds.
struct Block {
    MChunkTag tag;
    /// That of its "DATA" chunk, as it is written.
    MChunkVersion version;
};

constexpr Block kHeaderBlock{"PELORY", {1, 2}};
constexpr Block kImageBlock{"MIMAFL", {1, 0}};
constexpr Block kSegmentationBlock{"MSEGFL", {1, 1}};
constexpr Block kObjectBlock{"MIVOFL", {1, 1}};
constexpr Block kExternalBlock{"MEXTFL", {1, 0}};
constexpr Block kPolylineBlock{"MPOLFL", {1, 0}};

// Written as zeros after everything that ReadHeader takes in, which stops before them.
constexpr int kReservedHeaderBytes = 28;
/// From bit 0 of the header's flag word on.
constexpr bool MProjectHeader::*kFlags[] = {&MProjectHeader::tiltSetUp, &MProjectHeader::spareFlagB,
                                            &MProjectHeader::spareFlagA, &MProjectHeader::axialMirrored};

// The order of kFlags is part of the file format, so a new flag belongs at its end. With only the
// first and the last of the four set, the word is 1 + 8 = 9.
uint32_t PackFlags(const MProjectHeader& header)
{
    uint32_t word = 0;
    for (size_t bit = 0; bit < std::size(kFlags); ++bit)
        word |= uint32_t{header.*kFlags[bit]} << bit;
    return word;
}

// Bits past the table are dropped, so a flag unknown here is not written back by the next save.
void UnpackFlags(MProjectHeader& header, uint32_t word)
{
    for (size_t bit = 0; bit < std::size(kFlags); ++bit)
        header.*kFlags[bit] = (word >> bit & 1) != 0;
}

template <class WriteBody>
bool WriteBlock(MChunkFile& file, const Block& block, WriteBody writeBody)
{
    MChunkHeader header(block.tag);
    return file.BeginChunk(header) && WriteChunk(file, {kDataTag, block.version}, writeBody)
           && file.EndChunk(header);
}

/// Gives `readBody` the version of the block's first chunk, whatever its tag.
template <class ReadBody>
bool ReadBlock(MChunkFile& file, const Block& block, ReadBody readBody)
{
    const MChunkHeader* header = file.FindChunk(block.tag);
    MChunkHeader data;
    // A body that ends past its block has taken values from whatever follows, so that fails.
    // Ending early is fine, which lets a reader leave trailing values alone.
    return header && data.Read(file) && readBody(data.GetVersions()) && file.Tell() <= header->GetEnd();
}

template <class ReadBody>
bool ReadOptionalBlock(MChunkFile& file, const Block& block, ReadBody readBody)
{
    // In a file that has been cut short, a list that is not found has been lost rather than left out.
    return file.FindChunk(block.tag) ? ReadBlock(file, block, readBody) : !file.GetDirectory().IsDamaged();
}

bool WriteNames(MChunkFile& file, const Block& block, const MTextArray& names)
{
    return WriteBlock(file, block, [&] {
        return file.WriteValues(static_cast<uint32_t>(names.size())) && file.WriteRecordArray(names);
    });
}

bool WriteList(MChunkFile& file, const Block& block, const MFileList& list)
{
    return WriteBlock(file, block, [&] {
        // ReadList relies on this order: the count, the active index, then the names.
        return file.WriteValues(static_cast<uint32_t>(list.names.size()), list.active)
               && file.WriteRecordArray(list.names);
    });
}

bool ReadList(MChunkFile& file, MFileList& list, bool hasActiveIndex)
{
    uint32_t count = 0;
    list.active = 0;
    const bool isRead = file.ReadValues(count) && (!hasActiveIndex || file.ReadValues(list.active))
                        && file.ReadRecordArray(list.names, count);
    // Without a stored index the active one is 0, the first entry; an index that the list does not
    // have, from a damaged file perhaps, becomes none.
    if (!list.HasIndex(list.active))
        list.active = MFileList::kNone;
    return isRead;
}

} // namespace

// The value range is mended first, as both windows are then cut to it. In a value range of 100 to
// 900, a load window of 300 to 0 is swapped to 0 to 300, cut to 100 to 300, and the result is
// true. The result speaks of the load window alone.
bool MProjectHeader::Repair()
{
    if (valueRange.IsEmpty())
        std::swap(valueRange.low, valueRange.high);
    if (valueRange.high == 0 || valueRange.high > kMaxGreyValue)
        valueRange.high = kMaxGreyValue;
    // Lowering the upper end may have left the lower one above it.
    if (valueRange.IsEmpty())
        valueRange.low = 0;

    const bool isSwapped = loadWindow.IsEmpty();
    if (isSwapped)
        std::swap(loadWindow.low, loadWindow.high);
    // An upper end of 0 means no limit of its own. This has to follow the swap, or a window of 300
    // to 0 would reach from 300 to the top.
    if (loadWindow.high == 0)
        loadWindow.high = valueRange.high;
    NarrowToValueRange(loadWindow);
    NarrowToValueRange(contrastWindow);
    return isSwapped;
}

void MProjectHeader::NarrowToValueRange(MGreyRange& window) const
{
    // Keeps what both ranges share: 50 to 700 in a value range of 100 to 900 becomes 100 to 700.
    window = {std::max(window.low, valueRange.low), std::min(window.high, valueRange.high)};
}

void MFileList::RemoveAt(int index)
{
    // With entry 2 active, removing entry 0 keeps the same file active, now as 1; removing entry 2
    // itself makes the one before it active; removing entry 3 changes nothing. A refused index
    // leaves the active one alone.
    if (names.RemoveAt(index) && index <= active)
        --active;
}

bool MProjectFile::HasHeader()
{
    return FindChunk(kHeaderBlock.tag) != nullptr;
}

bool MProjectFile::ReadHeader(MProjectHeader& header, MScanGeometry& geometry)
{
    return ReadBlock(*this, kHeaderBlock, [&](MChunkVersion stored) {
        float originalSliceDistance = 0;
        uint32_t flags = 0;
        if (!ReadValues(header.patientName, header.instituteName, header.contrastWindow.low,
                        header.contrastWindow.high, geometry.orientation, geometry.pixelSize,
                        originalSliceDistance, geometry.gantryTilt, header.setting, header.valueRange.low,
                        header.valueRange.high, flags))
            return false;
        geometry.SetOriginalSliceDistance(originalSliceDistance);
        UnpackFlags(header, flags);
        // Subversion 0 stores no load window, so it starts as the whole value range and is
        // overwritten only when the file has one.
        header.loadWindow = header.valueRange;
        return stored.subversion == 0 || ReadValues(header.loadWindow.low, header.loadWindow.high);
    });
}

bool MProjectFile::ReadImageList(MTextArray& names)
{
    // Unlike the other lists this one must be there: a project without its block fails to read.
    return ReadBlock(*this, kImageBlock, [&](MChunkVersion) {
        uint32_t count = 0;
        return ReadValues(count) && ReadRecordArray(names, count);
    });
}

bool MProjectFile::ReadSegmentationList(MFileList& list)
{
    return ReadOptionalBlock(*this, kSegmentationBlock, [&](MChunkVersion stored) {
        return ReadList(*this, list, stored.version >= 1 && stored.subversion >= 1);
    });
}

bool MProjectFile::ReadObjectList(MTextArray& names)
{
    return ReadOptionalBlock(*this, kObjectBlock, [&](MChunkVersion stored) {
        uint32_t count = 0;
        if (!ReadValues(count))
            return false;
        // Subversion 0 puts an unused text before each name, so a count of 2 means four texts, of
        // which the second and fourth are kept. Names are added as they are read, so a count that
        // is too large ends at the first failed read instead of reserving space for it.
        for (MText unused; count > 0; --count) {
            if ((stored.subversion == 0 && !ReadValues(unused)) || !ReadValues(names.emplace_back()))
                return false;
        }
        return true;
    });
}

bool MProjectFile::ReadExternalList(MFileList& list)
{
    return ReadOptionalBlock(*this, kExternalBlock,
                             [&](MChunkVersion) { return ReadList(*this, list, true); });
}

bool MProjectFile::ReadPolylineList(MFileList& list)
{
    return ReadOptionalBlock(*this, kPolylineBlock,
                             [&](MChunkVersion) { return ReadList(*this, list, true); });
}

bool MProjectFile::WriteHeader(const MProjectHeader& header, const MScanGeometry& geometry)
{
    return WriteBlock(*this, kHeaderBlock, [&] {
        // The order must stay that of ReadHeader. The load window follows the flags because it
        // came with subversion 1, and the program's version after it is not read back there.
        return WriteValues(header.patientName, header.instituteName, header.contrastWindow.low,
                           header.contrastWindow.high, geometry.orientation, geometry.pixelSize,
                           geometry.originalSliceDistance, geometry.gantryTilt, header.setting,
                           header.valueRange.low, header.valueRange.high, PackFlags(header),
                           header.loadWindow.low, header.loadWindow.high)
               && WriteArray(MVersionInfo::GetStoredVersion()) && WriteZeros(kReservedHeaderBytes);
    });
}

bool MProjectFile::WriteImageList(const MTextArray& names)
{
    return WriteNames(*this, kImageBlock, names);
}

bool MProjectFile::WriteSegmentationList(const MFileList& list)
{
    return WriteList(*this, kSegmentationBlock, list);
}

bool MProjectFile::WriteObjectList(const MTextArray& names)
{
    return WriteNames(*this, kObjectBlock, names);
}

bool MProjectFile::WriteExternalList(const MFileList& list)
{
    return WriteList(*this, kExternalBlock, list);
}

bool MProjectFile::WritePolylineList(const MFileList& list)
{
    return WriteList(*this, kPolylineBlock, list);
}

MPathName MProjectFile::GetBackupPath(const MPathName& path) const
{
    return GetProjectBackupPath(path);
}

MPathName GetProjectBackupPath(const MPathName& project)
{
    // Another extension is kept, so "scan.old" gives "scan.old.bak" and not the "scan.bak" that a
    // project of the same stem would use.
    return project.HasExtension(kProjectExtension) ? project.WithExtension(".bak")
                                                   : project.WithFileName(project.GetFileName() + ".bak");
}

std::optional<std::vector<std::string>> ReadListedFiles(const MPathName& path, ListedFiles which)
{
    MProjectFile file;
    MTextArray images;
    MTextArray objects;
    MFileList segmentations;
    MFileList externals;
    MFileList polylines;
    // One list that fails makes the whole answer nothing, so a caller never works with part of the
    // names.
    if (!file.OpenRead(path) || !file.HasHeader() || !file.ReadImageList(images)
        || !file.ReadSegmentationList(segmentations) || !file.ReadObjectList(objects)
        || !file.ReadExternalList(externals) || !file.ReadPolylineList(polylines))
        return std::nullopt;
    // Dropped only after reading, so a broken image list still fails the file when just the side
    // files are asked for.
    if (which == ListedFiles::SideFiles)
        images = {};
    std::vector<std::string> names;
    for (const MTextArray* list :
         {&images, &objects, &segmentations.names, &externals.names, &polylines.names})
        names.insert(names.end(), list->begin(), list->end());
    return names;
}

namespace {

/// Its lists can be read only once the file has been brought to the current layout, which must not happen
/// here; but the tags of its blocks tell whether it is a project file at all.
MNamedFiles ReadOlderContainer(const MPathName& path)
{
    MFileStream file;
    MChunkHeader marker;
    if (!file.OpenRead(path) || !marker.Read(file))
        return {MNamedFiles::Kind::Unknown, {}};
    MChunkIndex index;
    index.ScanLevel(file);
    const bool isProject = std::ranges::any_of(
        index.GetEntries(), [](const MChunkHeader& block) { return block.GetTag() == kHeaderBlock.tag; });
    // In a damaged index the header block may be what was lost, so only an intact one without it
    // proves that this is no project.
    return {index.IsDamaged() || isProject ? MNamedFiles::Kind::Unknown : MNamedFiles::Kind::NotProject, {}};
}

} // namespace

namespace {

/// A stored name as IsAmongNames compares it: in lower case, and without a folder in the manner of another
/// system, which a stored name may hold.
std::string ComparedName(const std::string& name)
{
    // "C:\Scans\Jaw.IMG" becomes "jaw.img".
    std::string plain = ToLower(name);
    if (const size_t separator = plain.find_last_of("/\\"); separator != std::string::npos)
        plain.erase(0, separator + 1);
    return plain;
}

} // namespace

MNamedFiles ReadNamedFiles(const MPathName& path, ListedFiles which)
{
    // The tag and the version bytes after it are enough to sort out other files without opening
    // them as chunk files.
    constexpr size_t kMarkerSize = MChunkTag::kSize + 2;
    const std::optional<std::string> start = ReadFileStart(path.GetFullPath(), kMarkerSize);
    if (!start)
        return {IsFile(path.GetFullPath()) ? MNamedFiles::Kind::Unknown : MNamedFiles::Kind::NotProject, {}};
    if (start->size() < kMarkerSize
        || std::string_view(*start).substr(0, MChunkTag::kSize) != kContainerTag.GetText())
        return {};
    // The cast matters where char is signed: a byte from 128 up would turn negative and never
    // equal a version.
    if (static_cast<uint8_t>((*start)[MChunkTag::kSize]) != MChunkVersion{}.version)
        return ReadOlderContainer(path);

    MProjectFile file;
    if (!file.OpenRead(path))
        return {MNamedFiles::Kind::Unknown, {}};
    // As for an older file, a missing header proves something only when the directory is whole.
    if (!file.HasHeader())
        return {file.GetDirectory().IsDamaged() ? MNamedFiles::Kind::Unknown : MNamedFiles::Kind::NotProject,
                {}};
    std::optional<std::vector<std::string>> names = ReadListedFiles(path, which);
    if (!names)
        return {MNamedFiles::Kind::Unknown, {}};
    return {MNamedFiles::Kind::Project, std::move(*names)};
}

std::optional<std::vector<std::string>> ReadNamesOfFolder(const std::string& folder,
                                                          const std::vector<MPathName>& skipped)
{
    const MPathName base = MPathName::Directory(folder);
    std::vector<std::string> names;
    for (const std::string& entry : ListFolder(folder)) {
        const MPathName path = base.WithFileName(entry);
        // Passed over before it is read, so a skipped file that is unreadable does not spoil the
        // answer.
        if (std::ranges::find(skipped, path) != skipped.end())
            continue;
        const MNamedFiles named = ReadNamedFiles(path);
        // A single file that cannot be told may name anything, and leaving its names out would
        // make files that it uses look unused.
        if (named.kind == MNamedFiles::Kind::Unknown)
            return std::nullopt;
        std::ranges::transform(named.names, std::back_inserter(names), ComparedName);
    }
    // IsAmongNames searches by halves and needs this order; duplicates do no harm.
    std::ranges::sort(names);
    return names;
}

std::optional<std::vector<std::string>> ReadSideFileNames(const MPathName& path)
{
    const MNamedFiles named = ReadNamedFiles(path, ListedFiles::SideFiles);
    // A file that is surely no project gives an empty list instead, as it names nothing.
    if (named.kind == MNamedFiles::Kind::Unknown)
        return std::nullopt;
    std::vector<std::string> names;
    std::ranges::transform(named.names, std::back_inserter(names), ComparedName);
    std::ranges::sort(names);
    return names;
}

bool IsAmongNames(const std::vector<std::string>& lowerNames, const std::string& name)
{
    // Only the case of the name is adapted: it must come without a folder, since the list holds
    // none, and the list must be sorted as the readers above leave it.
    return std::ranges::binary_search(lowerNames, ToLower(name));
}
