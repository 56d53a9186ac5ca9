/*
 * Supplies the path, file and profile helpers of the setup programs. Paths taken from a profile
 * should pass through NativePath() first, because IsAbsolute() and LeadsUpwards() know only the
 * forward slash.
 */
#include "setup/system/SetupFiles.h"

#include "core/feedback/Messages.h"
#include "core/system/Directories.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"

#include <filesystem>

namespace fs = std::filesystem;

std::string SharedSettingsFolder()
{
    return SettingsFolder();
}

std::string NativePath(std::string_view profilePath)
{
    std::string path(profilePath);
    std::replace(path.begin(), path.end(), '\\', '/');
    // The separators are already converted, so "~\\Docs" becomes the home folder plus "/Docs". A
    // name such as "~other" is left alone.
    return path == "~" || path.starts_with("~/") ? HomeFolder() + path.substr(1) : path;
}

bool IsAbsolute(const MPathName& path)
{
    return path.GetFullPath().starts_with('/');
}

bool LeadsUpwards(std::string_view path)
{
    const std::vector<std::string_view> components = Split(path, '/');
    // Whole components are compared, so "a..b" does not count.
    return std::find(components.begin(), components.end(), "..") != components.end();
}

MPathName Resolve(MPathName base, const MPathName& path)
{
    base.Combine(path);
    return base;
}

MPathName FindOnMedium(const MPathName& path)
{
    fs::path found;
    // Each component is looked up in the folder found so far. One without a match is kept as
    // given, so a path always comes back.
    for (const fs::path& name : fs::path(path.GetFullPath()))
        found /= FindNameIgnoringCase(found, name).value_or(name);
    return {found.string(), !path.HasFileName()};
}

bool IsNameTaken(const std::string& path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

bool IsReadOnly(const std::string& path)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    // A file that does not exist is not read-only, which lets CRegistryKey::Create() start a new
    // hive.
    return fs::exists(status) && (status.permissions() & fs::perms::owner_write) == fs::perms::none;
}

MPathName GetStartDirectory(const std::string& commandLine)
{
    std::error_code error;
    // A relative path counts from the working directory: in /home/x/a, "../cd" gives /home/x/cd.
    return commandLine.empty() ? GetProgramDirectory()
                               : MPathName::Directory(fs::absolute(commandLine, error).lexically_normal());
}

std::optional<MProfileFile> OpenSetupProfile(const MPathName& path)
{
    if (const auto bytes = ReadWholeFile(path.GetFullPath()))
        return MProfileFile::FromText(*bytes);
    Errorf("Could not find the installation profile '%s'.", path.GetFullPath().c_str());
    return std::nullopt;
}

std::vector<std::string> ReadSeries(const MProfileFile& profile, std::string_view section,
                                    const std::string& series, int first)
{
    std::vector<std::string> values;
    // A gap ends the series: with File1, File2 and File4, two values are returned.
    for (int number = first;; ++number) {
        std::string value = profile.GetString(section, series + std::to_string(number));
        if (value.empty())
            return values;
        values.push_back(std::move(value));
    }
}

bool ReadYes(const MProfileFile& profile, std::string_view section, std::string_view key, bool fallback)
{
    const std::string value = profile.GetString(section, key);
    // The fallback covers only an empty value; any other text than "Yes" means no.
    return value.empty() ? fallback : EqualsIgnoringCase(value, "Yes");
}
