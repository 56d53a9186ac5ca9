/*
 * Checks a description of raw files against the size of a file, puts the files in order, and keeps
 * such descriptions as named template files. Names of templates pass through CleanTemplateName
 * before they become paths, so that saving, loading and deleting under one name meet the same
 * file. The name of the current template lives in the configuration instead, and is checked
 * against the template files when it is read.
 */
#include "import/readers/RawLayout.h"

#include "core/system/Directories.h"
#include "core/text/Format.h"
#include "imaging/Orientation.h"
#include "platform/FileSystem.h"

#include <iterator>

namespace {

constexpr std::string_view kTemplateExtension = ".tpl";
constexpr char kConfigurationSection[] = "Convert";
constexpr char kCurrentTemplateKey[] = "DefTemplate";

// The access matters: the path for reading may be that of the installed template, which
// IsInstalledRawTemplate relies on.
std::string TemplatePath(std::string_view name, FileAccess access)
{
    return ProgramFilePath(CleanTemplateName(name).append(kTemplateExtension), access);
}

/// Compares as the number does, however long that is.
std::pair<size_t, std::string> NumberIn(const std::string& name)
{
    std::string digits;
    std::copy_if(name.begin(), name.end(), std::back_inserter(digits),
                 [](char c) { return c >= '0' && c <= '9'; });
    // Without leading zeros the longer number is the larger, so the length is compared first:
    // "im007" gives {1, "7"} and sorts before "im12" with {2, "12"}. A name without digits, or
    // with zeros only, gives {0, ""} and comes first.
    digits.erase(0, digits.find_first_not_of('0'));
    return {digits.size(), digits};
}

} // namespace

std::optional<MRawProblem> FindRawProblem(const MRawReader& layout, int64_t fileSize)
{
    const MReaderSettings& settings = layout.GetSettings();
    const MImageInfo& image = settings.image;
    const MRawMapping& mapping = layout.GetMapping();
    constexpr char kNegativeHeader[] = "Please specify header sizes of 0(zero) or more.";
    // The table begins with the pixel type whose value is 1, hence the minus one.
    const MSampleTypeInfo& type = kSampleTypes[static_cast<int>(settings.pixelType) - 1];
    using enum RawField;
    // All conditions and messages are worked out before the first is looked at, so none may rely
    // on an earlier one having passed; the order only decides which problem is reported. The last
    // check lets a file fall short by up to one inter-image header.
    const std::pair<bool, MRawProblem> checks[] = {
        {image.orientation.empty(), {Orientation, "Please provide an orientation string."}},
        {!CheckOrientationLetters(MOrientationCode(image.orientation)),
         {Orientation, "Please provide a correct orientation string."}},
        {settings.sliceDistance == 0,
         {SliceDistance, "Please specify a slice distance value other than 0(zero)."}},
        {image.pixelSize <= 0, {PixelSize, "Please specify a pixel size value other than 0(zero)."}},
        {image.width <= 0, {Width, "Please specify a horizontal image size other than 0(zero)."}},
        {image.height <= 0, {Height, "Please specify a vertical image size other than 0(zero)."}},
        {settings.imageCount <= 0, {ImageCount, "Please specify a number of images other than 0(zero)."}},
        {settings.headerSize < 0, {HeaderSize, kNegativeHeader}},
        {settings.interHeaderSize < 0, {InterHeaderSize, kNegativeHeader}},
        {mapping.minimum >= mapping.maximum,
         {Range, "Please specify a minimum image value smaller than the maximum image value."}},
        {mapping.minimum < type.lowest || mapping.maximum > type.highest,
         {Range, Sprintf("The image value range must be between %s", type.rangeText)}},
        {layout.GetDataOffset(settings.imageCount) > fileSize + settings.interHeaderSize,
         {FileSize,
          "The calculated file size (out of the given parameters) is larger than the real file size."}},
    };
    for (const auto& [fails, problem] : checks) {
        if (fails)
            return problem;
    }
    return std::nullopt;
}

void SortRawFiles(std::vector<MPathName>& files, FileOrder order)
{
    // Files with equal numbers, such as "a1" and "b01", keep the order they came in.
    // Alphabetically "10" comes before "9".
    std::stable_sort(files.begin(), files.end(), [order](const MPathName& a, const MPathName& b) {
        return order == FileOrder::Numerical ? NumberIn(a.GetFileName()) < NumberIn(b.GetFileName())
                                             : a.GetFileName() < b.GetFileName();
    });
}

std::string CleanTemplateName(std::string_view name)
{
    constexpr size_t kLongestName = 256;
    MPathName path;
    path.SetName(name, kLongestName);
    return path.GetName();
}

std::vector<std::string> ListRawTemplates()
{
    std::vector<std::string> names;
    for (const std::string& file : ListProgramFiles()) {
        // The comparison is case-sensitive: "scan.tpl" is listed as "scan", "scan.TPL" not at all.
        if (file.ends_with(kTemplateExtension))
            names.push_back(file.substr(0, file.size() - kTemplateExtension.size()));
    }
    return names;
}

bool RawTemplateExists(std::string_view name)
{
    return IsFile(TemplatePath(name, FileAccess::Read));
}

MRawReader LoadRawTemplate(std::string_view name)
{
    MRawReader layout;
    layout.LoadSettings(MProfileFile(TemplatePath(name, FileAccess::Read)));
    return layout;
}

bool SaveRawTemplate(std::string_view name, const MRawReader& layout)
{
    MProfileFile profile(TemplatePath(name, FileAccess::Write));
    layout.SaveSettings(profile);
    return profile.Save();
}

// True when reading the name leads to the installed file itself; a copy found elsewhere gives
// another path.
bool IsInstalledRawTemplate(std::string_view name)
{
    return TemplatePath(name, FileAccess::Read)
           == InstalledFilePath(CleanTemplateName(name).append(kTemplateExtension));
}

bool DeleteRawTemplate(std::string_view name)
{
    // Only the user's own copy goes; an installed template stays for every user.
    return !IsInstalledRawTemplate(name) && MPathName(TemplatePath(name, FileAccess::Read)).Remove();
}

std::string GetCurrentRawTemplate()
{
    const std::string name = OpenConfiguration().GetString(kConfigurationSection, kCurrentTemplateKey);
    // The configured template may have been deleted since. "Default" is returned without a check
    // that it exists, as LoadRawTemplate copes with a missing file.
    return !name.empty() && RawTemplateExists(name) ? name : "Default";
}

bool SetCurrentRawTemplate(std::string_view name)
{
    MProfileFile configuration = OpenConfiguration();
    // The name is stored as given, neither cleaned nor looked up.
    configuration.Set(kConfigurationSection, kCurrentTemplateKey, name);
    return configuration.Save();
}
