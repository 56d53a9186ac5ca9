/*
 * Keeps the recent files and the main window's placement under two registry keys. The file list is
 * changed by reading it whole, editing it in memory and writing every slot back. The placement is
 * read as five numbers and is used only if all of them are usable.
 */
#include "shell/app/UserProfile.h"

#include "core/system/MadeByProgram.h"
#include "core/text/Format.h"
#include "platform/MRegistry.h"

#include <filesystem>

namespace {

const std::string kRecentFilesKey = std::string(kProgramSettingsKey) + "\\Recent File List";
const std::string kFrameKey = std::string(kProgramSettingsKey) + "\\Frame";
constexpr int kStatusNormal = 1;
constexpr int kStatusMaximised = 3;
constexpr int kLargestCoordinate = 1 << 15;

std::string RecentFileName(int index)
{
    return Sprintf("File%d", index + 1);
}

void SaveRecentFiles(const MPathArray& files)
{
    MRegistry registry;
    // Goes through all four slots, whatever the length of the list. A fifth file is dropped, and
    // slots past the end are deleted, since a shortened list would otherwise leave its old last
    // entry behind.
    for (int index = 0; index < kRecentFileCount; ++index) {
        if (index < files.GetCount())
            registry.SetValue(kRecentFilesKey, RecentFileName(index), files[index].GetFullPath());
        else
            registry.DeleteValue(kRecentFilesKey, RecentFileName(index));
    }
}

MPathName Absolute(const MPathName& path)
{
    std::error_code error;
    // Brings different spellings of a path to one form, so that "/a/b/../c.vpj" and "/a/c.vpj"
    // count as the same file. With the error argument a failure gives an empty path instead of an
    // exception.
    return std::filesystem::absolute(path.GetFullPath(), error).lexically_normal().string();
}

} // namespace

MPathArray GetRecentFiles()
{
    MPathArray files;
    for (int index = 0; index < kRecentFileCount; ++index) {
        // An empty slot is skipped and does not end the search, so the later files move up.
        if (const auto path = MRegistry().GetValue(kRecentFilesKey, RecentFileName(index)))
            files.Add(*path);
    }
    return files;
}

void AddRecentFile(const MPathName& path)
{
    MPathArray files = GetRecentFiles();
    // Taking the file out before putting it in front keeps it from being listed twice.
    files.RemoveAt(files.IndexOf(Absolute(path)));
    files.InsertAt(Absolute(path), 0);
    SaveRecentFiles(files);
}

void RemoveRecentFile(const MPathName& path)
{
    if (MPathArray files = GetRecentFiles(); files.RemoveAt(files.IndexOf(Absolute(path))))
        SaveRecentFiles(files);
}

std::optional<FramePlacement> LoadFramePlacement()
{
    bool complete = true;
    const auto read = [&](const char* name) {
        const auto value = ParseInt(MRegistry().GetValue(kFrameKey, name).value_or(""));
        // One bad value spoils the whole placement: it must parse and lie between -32767 and
        // 32767. The flag is never set back to true, so it is tested only after all five reads.
        complete &= value && std::abs(*value) < kLargestCoordinate;
        return static_cast<int>(value.value_or(0));
    };
    const FramePlacement placement{{read("Left"), read("Top"), read("Right"), read("Bottom")},
                                   read("Status") == kStatusMaximised};
    return complete && !placement.normal.IsEmpty() ? std::optional(placement) : std::nullopt;
}

void SaveFramePlacement(const FramePlacement& placement)
{
    const MRect& rect = placement.normal;
    const std::pair<const char*, int> values[] = {
        {"Status", placement.maximised ? kStatusMaximised : kStatusNormal},
        {"Top", rect.top},
        {"Left", rect.left},
        {"Bottom", rect.bottom},
        {"Right", rect.right}};
    for (const auto& [name, value] : values)
        MRegistry().SetValue(kFrameKey, name, std::to_string(value));
}
