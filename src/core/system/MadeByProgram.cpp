/*
 * Keeps a list of paths in the registry as numbered values, read back by counting up from Path0.
 * Each note rereads the list, skips a known path and appends under the next number.
 */
#include "core/system/MadeByProgram.h"

#include "platform/MRegistry.h"

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

const std::string kMadeKey = std::string(kProgramSettingsKey) + "\\Made";

std::string MadeName(size_t index)
{
    return "Path" + std::to_string(index);
}

} // namespace

void NoteMadeByProgram(const std::string& path)
{
    std::vector<std::string> made = GetMadeByProgram();
    if (std::ranges::find(made, path) != made.end())
        return;
    // The note itself may be what makes the folders of the registry.
    MRegistry registry;
    // Must be asked before the first SetValue(), after which the new folders would look as if they
    // had been there.
    const std::vector<std::string> missing =
        MissingFolderLevels(fs::path(registry.GetFilePath()).parent_path());
    registry.SetValue(kMadeKey, MadeName(made.size()), path);
    made.push_back(path);
    for (const std::string& folder : missing) {
        if (fs::is_directory(folder) && std::ranges::find(made, folder) == made.end()) {
            registry.SetValue(kMadeKey, MadeName(made.size()), folder);
            made.push_back(folder);
        }
    }
}

std::vector<std::string> GetMadeByProgram()
{
    std::vector<std::string> made;
    const MRegistry registry;
    // Ends at the first number without a value, so a gap would hide the later paths.
    while (const auto path = registry.GetValue(kMadeKey, MadeName(made.size())))
        made.push_back(*path);
    return made;
}

std::vector<std::string> MissingFolderLevels(const std::string& folder)
{
    std::vector<std::string> missing;
    std::error_code error;
    fs::path level = fs::path(folder).lexically_normal();
    // A trailing slash leaves an empty last name, which would make the folder count twice.
    if (!level.has_filename())
        level = level.parent_path();
    for (; level.has_relative_path(); level = level.parent_path()) {
        // Does not follow links. With only /a there, /a/b/c gathers /a/b/c and /a/b, then stops.
        if (fs::symlink_status(level, error).type() != fs::file_type::not_found)
            break;
        missing.push_back(level.string());
    }
    std::ranges::reverse(missing);
    return missing;
}
