// Reads the text files of a ".pel" project (docs/formats/project.md).

#include "project/files/OldProject.h"

#include "core/io/MTypedFieldList.h"
#include "imaging/files/MImageFile.h"
#include "platform/FileSystem.h"
#include "project/MProject.h"
#include "project/ProjectMessages.h"
#include "project/files/MProjectSave.h"

#include <bit>
#include <map>

namespace {

// Limits both the patient name and the institute name.
constexpr size_t kLongestName = 128;
constexpr size_t kLongestFileName = 8;
constexpr char kSegmentationExtension[] = ".sgd";

// HeaderWord holds indexes into this list, so an entry that is added, dropped or moved here needs
// the enumerators below to change with it.
constexpr const char* kHeaderWords[] = {
    "ushort : Aantal kolommen.",
    "ushort : Aantal rijen.",
    "ushort : First slice number.",
    "ushort : Last slice number.",
    "float  : Pixel size.",
    "float  : Slice distance.",
    "string : Orientatie.",
    "float  : Gantry tilt.",
    "ushort : Window minimum.",
    "ushort : Window maximum.",
    "ushort : Minimal contour length.",
    "ulong  : Active Mask.",
    "ulong  : Display Mask.",
};
/// The places of the words that are used.
enum HeaderWord : size_t {
    // Counts from 0: "First slice number." is the third entry and so 2, and the enumerators after
    // it run on without a gap to "Gantry tilt." at 7.
    kFirstSlice = 2,
    kLastSlice,
    kPixelSize,
    kSliceDistance,
    kOrientation,
    kGantryTilt
};

// One entry of the mask section, as TakeMaskEntry reads it and ReadOldMaskInfo applies it.
struct OldMaskEntry {
    /// The masks that share the thresholds.
    MaskBits appliesTo = 0;
    // Limited to the bits of kAllMasks; when none is left, ReadOldMaskInfo passes over the entry.
    MaskBits ownBit = 0;
    /// Those of most slices; nothing when the entry has no lines.
    std::optional<MThresholds> thresholds;
    // One flag for each line of the entry, in the order of the lines.
    std::vector<uint8_t> skipFlags;
};

/// The first of those that are equally common.
std::optional<MThresholds> FindCommonest(const std::vector<MThresholds>& pairs)
{
    std::map<std::pair<int, int>, int> counts;
    for (const MThresholds pair : pairs)
        ++counts[{pair.low, pair.high}];
    // Searches the pairs and not the map, so that a tie goes to the pair that comes first in the
    // entry: of {300, 400} and {100, 200}, once each, it finds {300, 400}, where the sorted map
    // would give {100, 200}.
    const auto found = std::ranges::max_element(pairs, {}, [&](MThresholds pair) {
        return counts[{pair.low, pair.high}];
    });
    return found == pairs.end() ? std::nullopt : std::optional(*found);
}

// Takes one entry from the front of `text`: four numbers, then as many lines as the fourth says.
// What is taken is gone from `text`, so the next call starts at the next entry. A line that ends
// before its low threshold drops the whole entry.
std::optional<OldMaskEntry> TakeMaskEntry(std::string_view& text)
{
    constexpr int kFormatWithoutHigh = 1;
    const auto appliesTo = TakeInt(text);
    const auto ownBit = TakeInt(text);
    const auto format = TakeInt(text);
    const auto lineCount = TakeInt(text);
    if (!lineCount)
        return std::nullopt;

    OldMaskEntry entry{static_cast<MaskBits>(*appliesTo), static_cast<MaskBits>(*ownBit) & kAllMasks};
    std::vector<MThresholds> pairs;
    // A count of zero or less reads no lines, which leaves the thresholds empty.
    while (std::ssize(pairs) < *lineCount) {
        const auto skip = TakeInt(text);
        const auto low = TakeInt(text);
        if (!low)
            return std::nullopt;
        // Lines of format 1 have two numbers, not three. Taking a third would eat the first number
        // of the next line and shift all that follows; the high threshold becomes kMaxGreyValue
        // instead.
        const auto high = format == kFormatWithoutHigh ? std::nullopt : TakeInt(text);
        entry.skipFlags.push_back(skip == 1);
        pairs.push_back({ToGreyValue(*low), ToGreyValue(high.value_or(kMaxGreyValue))});
    }
    entry.thresholds = FindCommonest(pairs);
    return entry;
}

/// An earlier conversion may have been worked on since, so its files are never written over.
MPathName FindFreeProjectPath(const MPathName& oldPath)
{
    const auto withSuffix = [&](const std::string& suffix) {
        return oldPath.WithFileName(oldPath.GetName() + suffix);
    };
    // The first try has no number. With "jan" and "jan1" taken, `number` goes from empty to "1" to
    // "2", and "jan2" is the result. A name counts as taken when either its project file or its
    // segmentation file exists, as the conversion may write both.
    std::string number;
    for (int next = 1; withSuffix(number + kProjectExtension).Exists()
                       || withSuffix(number + kSegmentationExtension).Exists();
         ++next)
        number = std::to_string(next);
    return withSuffix(number + kProjectExtension);
}

} // namespace

MPathName GetOldInformationPath(const MPathName& oldProject)
{
    return oldProject.FindStoredFile("ct_mod.inf");
}

std::optional<std::string> ReadOldPatientName(const MPathName& oldProject)
{
    const auto text = ReadWholeFile(GetOldInformationPath(oldProject).GetFullPath());
    if (!text)
        return std::nullopt;
    // The line ends at the first CR or LF, whichever comes first; without either, the whole text
    // is the name.
    MText name = DecodeStoredText(text->substr(0, text->find_first_of("\r\n")));
    name.Truncate(kLongestName);
    name.Trim(false, true);
    return name;
}

// Derives the file name from the patient name: "De Vries.J" is cut to "De Vries" and becomes
// "de_vries", while "A.Jansen" is cut to "A.Jansen", then at its dot to "A", and becomes "a".
MPathName GetOldProjectPath(const MPathName& chosen, std::string_view patientName)
{
    // The rule counts the bytes of the stored text.
    std::string name = EncodeStoredText(patientName).substr(0, kLongestFileName);
    name = name.substr(0, name.find('.'));
    for (char& letter : name) {
        // Compares with plain ASCII ranges, so the result does not depend on the locale; a letter
        // outside them gives one underscore for each of its stored bytes.
        if (letter >= 'A' && letter <= 'Z')
            letter = static_cast<char>(letter - 'A' + 'a');
        else if ((letter < 'a' || letter > 'z') && (letter < '0' || letter > '9'))
            letter = '_';
    }
    return chosen.FindStoredFile(name + kOldProjectExtension);
}

// Fills this project from the old files in steps that build on each other: names, header, masks,
// images, and last the new segmentation files. The contents are cleared before the first check, so
// a conversion that fails does not bring back what the project held before.
bool MProject::ConvertOldProject(const MPathName& oldPath)
{
    ClearContents();
    m_path = FindFreeProjectPath(oldPath);
    const auto patientName = ReadOldPatientName(oldPath);
    if (!patientName)
        return ReportUnreadableFile(GetOldInformationPath(oldPath));
    m_header.patientName = *patientName;

    MFileStream file;
    MTypedFieldList words(kHeaderWords);
    std::string maskSection;
    // The order matters: the header words are read first, and all that remains in the file after
    // them is the mask section.
    if (!file.OpenRead(oldPath) || !words.ReadValues(file)
        || !file.ReadString(maskSection, file.GetRemaining()))
        return ReportUnreadableFile(oldPath);
    m_geometry->pixelSize = words[kPixelSize].GetFloat().value_or(0);
    m_geometry->orientation = std::string_view(words[kOrientation].GetString().value_or(""));
    m_geometry->gantryTilt = words[kGantryTilt].GetFloat().value_or(0);
    m_geometry->SetOriginalSliceDistance(words[kSliceDistance].GetFloat().value_or(0));

    const MPathName oldMasks = oldPath.FindStoredFile(oldPath.GetName() + ".seg");
    const bool hasMasks = oldMasks.Exists();
    if (hasMasks && !m_masks->ReadOldSegmentationFile(oldMasks))
        return false;
    // Without the file the user may still go on, with the images alone.
    if (!hasMasks
        && MessageBoxf(kAskYesNo,
                       "The segmentation file %s does no longer exist.\nOpen the project file without this "
                       "segmentation file ?",
                       oldMasks.GetFullPath().c_str())
               != Answer::Yes)
        return false;

    ListOldImages(oldPath, words[kFirstSlice].GetUShort().value_or(0),
                  words[kLastSlice].GetUShort().value_or(0));
    if (!CheckHasImages() || !ReadImages())
        return false;
    // Can be checked only now, as the extent to compare with comes from the images, which are read
    // after the masks.
    if (hasMasks && m_masks->GetExtent() != GetUntiltedExtent())
        return ReportUnreadableFile(oldMasks, MessageIcon::Error);
    // The mask section is used only along with the old masks; without them the conversion ends
    // here and writes no segmentation files.
    return !hasMasks || ConvertOldSegmentation(maskSection);
}

void MProject::ListOldImages(const MPathName& oldPath, int first, int last)
{
    // Maps the lower-case name to the name as the folder has it, so that an image is found
    // whatever the case of its letters.
    std::map<std::string, std::string> namesInFolder;
    for (const std::string& name : ListFolder(oldPath.GetDirectory()))
        namesInFolder.emplace(ToLower(name), name);
    // Number 7 looks for the extension ".007". The result is empty when the folder has no such
    // file.
    const auto findImage = [&](int number) {
        const auto found = namesInFolder.find(ToLower(oldPath.GetName()) + Sprintf(".%03d", number));
        return found == namesInFolder.end() ? std::string() : found->second;
    };

    // Stays only when the image numbered `first` cannot be read; an image without the field leaves
    // the name empty.
    m_header.instituteName = "Unknown";
    if (MImageFile image; image.OpenAndReadHeader(oldPath.WithFileName(findImage(first)))) {
        m_header.instituteName = image.Field(ImageField::Institute).GetString().value_or("");
        m_header.instituteName.Truncate(kLongestName);
        // An orientation that the project's header gave takes precedence over that of the image.
        if (m_geometry->orientation == MOrientationCode{})
            m_geometry->orientation = std::string_view(image.GetInfo().orientation);
    }

    // The files count from 0; where there is no such file, they carry the slice numbers.
    const int start = findImage(0).empty() ? first : 0;
    // Covers last - first + 1 numbers from either start: slices 5 to 24 are the files 0 to 19, or
    // 5 to 24. A number without a file is skipped.
    for (int number = start; number <= start + last - first; ++number) {
        if (const std::string name = findImage(number); !name.empty())
            m_imageFiles.Add(name);
    }
}

bool MProject::ConvertOldSegmentation(std::string_view maskSection)
{
    m_masks->SetSliceIndex(m_images->GetSliceIndex());
    ReadOldMaskInfo(maskSection);
    m_segmentationFiles = {{m_path.WithExtension(kSegmentationExtension).GetFileName()}, 0};
    return MProjectSave(*this).WriteSegmentationFiles();
}

void MProject::ReadOldMaskInfo(std::string_view maskSection)
{
    for (auto left = TakeInt(maskSection).value_or(0); left > 0; --left) {
        const auto entry = TakeMaskEntry(maskSection);
        // An entry that is cut short ends the reading, as the start of the next one is unknown;
        // the entries before it stay applied.
        if (!entry)
            return;
        if (entry->ownBit == 0)
            continue;

        // The number of the lowest bit set: 4 gives mask 2. Zero has to be ruled out first, as it
        // would give the width of the type, which is no mask.
        const int own = std::countr_zero(entry->ownBit);
        m_masks->GetMaskForEdit(own);
        if (!entry->thresholds)
            continue;
        const auto [low, high] = *entry->thresholds;
        // The thresholds go to the entry's own mask and to those that share them, but only its own
        // mask is thresholded below.
        for (int mask = 0; mask < kMaskCount; ++mask) {
            if (mask == own || (entry->appliesTo & m_masks->GetMaskBit(mask)) != 0)
                m_masks->GetMaskForEdit(mask).SetThresholds(low, high);
        }
        ThresholdMask(m_greyTable->ToDisplay(low), m_greyTable->ToDisplay(high), m_masks->GetMaskBit(own),
                      entry->skipFlags);
    }
}
