// What MProject removes of interrupted saves and imports.

#include "core/object/MDynClassDesc.h"
#include "platform/FileSystem.h"
#include "platform/TextEncoding.h"
#include "project/MProject.h"
#include "project/files/MProjectLock.h"

#include <algorithm>
#include <set>

namespace {

constexpr std::string_view kBackupExtension = ".bak";

/// "Segment12.sgd" gives "Segment", "12" and ".sgd".
struct SideFileName {
    std::string prefix;
    std::string number;
    std::string extension;
};

std::optional<SideFileName> SplitName(const std::string& name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return std::nullopt;
    const std::string stem = name.substr(0, dot);
    const size_t digits = stem.find_last_not_of("0123456789") + 1;
    if (digits == 0 || digits == stem.size())
        return std::nullopt;
    return SideFileName{stem.substr(0, digits), stem.substr(digits), name.substr(dot)};
}

/// As MProject names the files that it makes for masks, polylines and objects, and the backups that saving
/// them leaves: a fixed word or a class's tag, a number and the extension of the kind.
bool IsOwnSideFileName(const std::string& name)
{
    const std::optional<SideFileName> parts = SplitName(name);
    if (!parts)
        return false;
    const bool isBackup = parts->extension == kBackupExtension;
    if (parts->prefix == "Segment")
        return isBackup || parts->extension == ".sgd";
    if (parts->prefix == "Polyline")
        return isBackup || parts->extension == ".mcp";
    const bool isObjectFile = isBackup || parts->extension == ".srs" || parts->extension == ".miv";
    return isObjectFile && parts->prefix.size() <= MChunkTag::kSize
           && MDynClassDesc::LookupTag(MChunkTag(parts->prefix.c_str())) != nullptr;
}

bool IsProjectFileName(const std::string& name)
{
    const std::string lower = ToLower(name);
    return lower.ends_with(".vpj") || lower.ends_with(".ppj");
}

std::string StemOf(const std::string& name)
{
    return ToLower(name.substr(0, name.rfind('.')));
}

} // namespace

void MProject::RemoveLeftovers() const
{
    const std::string folder = m_path.GetDirectory();
    if (folder.empty())
        return;
    RemoveAbandonedSaves(folder);

    // Files that another window has written ahead of its save are named by no project file yet.
    if (MProjectLock::FindOtherHolderIn(folder))
        return;
    const std::vector<std::string> names = ListFolder(folder);

    std::set<std::string> listed;
    std::set<std::string> listedStems;
    const auto list = [&](const std::string& name) {
        listed.insert(ToLower(name));
        listedStems.insert(StemOf(name));
    };
    for (const MPathName& path : GetWrittenFiles())
        list(path.GetFileName());
    for (const MPathName& path : m_unsavedFiles)
        list(path.GetFileName());
    std::set<std::string> projectFiles;
    for (const std::string& name : names) {
        const bool isBackup = ToLower(name).ends_with(kBackupExtension);
        if (!IsProjectFileName(name) && !isBackup)
            continue;
        const std::optional<std::vector<std::string>> named = ReadListedFiles(m_path.WithFileName(name));
        // A project file that cannot be read may name anything.
        if (!named && !isBackup)
            return;
        if (named) {
            projectFiles.insert(name);
            std::ranges::for_each(*named, list);
        }
    }

    for (const std::string& name : names) {
        if (projectFiles.contains(name) || !IsOwnSideFileName(name)
            || !IsFile(m_path.WithFileName(name).GetFullPath()))
            continue;
        // The backup of a side file goes with it.
        const bool isBackup = ToLower(name).ends_with(kBackupExtension);
        if (isBackup ? !listedStems.contains(StemOf(name)) : !listed.contains(ToLower(name)))
            m_path.WithFileName(name).Remove();
    }
}
