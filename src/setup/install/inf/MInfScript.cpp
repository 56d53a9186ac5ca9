#include "setup/install/inf/MInfScript.h"

#include "core/text/Format.h"
#include "platform/FileSystem.h"
#include "setup/install/FileCopy.h"
#include "setup/system/RegistryValues.h"
#include "setup/system/SetupFiles.h"

#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace {

constexpr char kInstallSection[] = "DefaultInstall";

/// Nothing for a name that could lead out of the directory.
std::optional<MPathName> PathBelow(const MPathName& directory, const std::string& name,
                                   bool isDirectory = false)
{
    const std::string path = NativePath(name);
    if (path.starts_with('/') || LeadsUpwards(path) || path.find('\0') != std::string::npos)
        return std::nullopt;
    return Resolve(directory, {path, isDirectory});
}

bool IsNewer(const MPathName& file, const MPathName& other)
{
    std::error_code error;
    return file.Exists() && other.Exists()
           && std::filesystem::last_write_time(file.GetFullPath(), error)
                  > std::filesystem::last_write_time(other.GetFullPath(), error);
}

bool IsRunningProgram(const MPathName& file)
{
    const int descriptor = open(file.GetFullPath().c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return errno == ETXTBSY;
    close(descriptor);
    return false;
}

MProfileFile::Entry SplitAtEquals(std::string_view text)
{
    const size_t equals = std::min(text.find('='), text.size());
    return {std::string(Trimmed(text.substr(0, equals))),
            std::string(Trimmed(text.substr(std::min(equals + 1, text.size()))))};
}

bool Matches(const std::string& pattern, const std::string& text)
{
    return pattern == "*" || EqualsIgnoringCase(pattern, text);
}

} // namespace

MInfScript::MInfScript(MInfDirectories directories)
    : m_directories(std::move(directories))
{
}

bool MInfScript::Fail(int error)
{
    m_error = error != 0 ? error : EIO;
    return false;
}

bool MInfScript::CheckWritten(bool written)
{
    return written || Fail(errno);
}

bool MInfScript::Open(const MPathName& path)
{
    errno = 0;
    const auto bytes = ReadWholeFile(path.GetFullPath());
    if (!bytes)
        return Fail(errno);
    m_file.emplace(*bytes, m_directories);
    m_sourceRoot = path.GetFolder();
    return true;
}

bool MInfScript::ForEachName(std::string_view directive,
                             const std::function<bool(const std::string&)>& action)
{
    const auto lines = m_file->ReadEntries(kInstallSection);
    if (!lines || !m_file->HasSection(kInstallSection))
        return Fail(EINVAL);
    for (const MInfLine& line : *lines) {
        for (const std::string& name : line.fields) {
            if (EqualsIgnoringCase(line.key, directive) && !name.empty() && !action(name))
                return false;
        }
    }
    return true;
}

bool MInfScript::ForEachRow(const std::string& section, const RowAction& action)
{
    const auto rows = m_file->ReadRows(section);
    return rows && m_file->HasSection(section) ? std::all_of(rows->begin(), rows->end(), action)
                                               : Fail(EINVAL);
}

bool MInfScript::RunDirective(std::string_view directive, bool (MInfScript::*action)(const MInfLine&))
{
    return ForEachName(directive, [&](const std::string& section) {
        return ForEachRow(section, std::bind_front(action, this));
    });
}

bool MInfScript::QueueFiles()
{
    return ForEachName("CopyFiles", [this](const std::string& name) {
        if (name.starts_with('@'))
            return Queue(name, {.fields = {name.substr(1)}});
        return ForEachRow(name, [&](const MInfLine& row) { return Queue(name, row); });
    });
}

std::optional<MPathName> MInfScript::FindDestination(std::string_view section) const
{
    const auto lines = m_file->ReadEntries("DestinationDirs");
    if (!lines)
        return std::nullopt;
    for (const std::string_view key : {section, std::string_view("DefaultDestDir")}) {
        for (const MInfLine& line : *lines) {
            if (!EqualsIgnoringCase(line.key, key))
                continue;
            const auto directory = m_directories.Find(line.Field(0));
            return directory ? PathBelow(*directory, line.Field(1), true) : std::nullopt;
        }
    }
    return m_directories.system;
}

bool MInfScript::Queue(std::string_view section, const MInfLine& row)
{
    enum Field { kTarget, kSource };
    const auto directory = FindDestination(section);
    const auto target = directory ? PathBelow(*directory, row.Field(kTarget)) : std::nullopt;
    const auto source = PathBelow(m_sourceRoot, row.Field(row.Field(kSource).empty() ? kTarget : kSource));
    if (!target || !source || !target->HasFileName())
        return Fail(EINVAL);
    m_queue.push_back({FindOnMedium(*source), *target});
    return true;
}

bool MInfScript::CommitFiles(InfCopyStyle style, const Progress& progress)
{
    const auto total = static_cast<int>(m_queue.size());
    int done = 0;
    if (progress)
        progress(done, total);
    for (const auto& [source, target] : m_queue) {
        if (style == InfCopyStyle::Always || !IsNewer(target, source)) {
            const bool inUse = IsRunningProgram(target);
            if (!CheckWritten(target.CreateDirectories()
                              && CopyInstalledFile(source, target) == CopyResult::Done))
                return false;
            m_needsRestart |= inUse;
        }
        if (progress)
            progress(++done, total);
    }
    return true;
}

bool MInfScript::InstallRegistry()
{
    return RunDirective("DelReg", &MInfScript::DeleteRegistryValue)
           && RunDirective("AddReg", &MInfScript::AddRegistryValue);
}

bool MInfScript::AddRegistryValue(const MInfLine& row)
{
    enum Field : size_t { kRoot, kKey, kName, kFlags, kValue };
    enum Flag { kKeepExisting = 0x2, kDeleteValue = 0x4, kKeyOnly = 0x10, kOnlyExisting = 0x20 };
    const auto root = FindRegistryRoot(row.Field(kRoot));
    const std::string key = row.Field(kKey);
    const std::string name = row.Field(kName);
    const int64_t flags = row.Number(kFlags);
    if (!root || key.empty())
        return Fail(EINVAL);

    MRegistry hive(*root);
    if (flags & kDeleteValue)
        return CheckWritten(hive.DeleteValue(key, name));
    if ((flags & kKeyOnly) || row.fields.size() <= kName)
        return CheckWritten(hive.CreateKey(key));
    if (flags & (hive.GetValue(key, name) ? kKeepExisting : kOnlyExisting))
        return true;

    // The registry holds only texts, so a list of bytes or of strings stays as the script writes it.
    std::string value = row.Field(kValue);
    for (size_t field = kValue + 1; field < row.fields.size(); ++field)
        value += "," + row.fields[field];
    return CheckWritten(hive.SetValue(key, name, value));
}

bool MInfScript::DeleteRegistryValue(const MInfLine& row)
{
    enum Field { kRoot, kKey, kName };
    const auto root = FindRegistryRoot(row.Field(kRoot));
    if (!root || row.Field(kKey).empty())
        return Fail(EINVAL);
    MRegistry hive(*root);
    return CheckWritten(row.Field(kName).empty() ? hive.DeleteKey(row.Field(kKey))
                                                 : hive.DeleteValue(row.Field(kKey), row.Field(kName)));
}

bool MInfScript::InstallProfileEntries()
{
    return RunDirective("UpdateInis", &MInfScript::UpdateProfile)
           && RunDirective("Ini2Reg", &MInfScript::MoveProfileToRegistry);
}

std::optional<MPathName> MInfScript::FindProfile(const std::string& name) const
{
    for (const MPathName& directory : {m_directories.windows, m_directories.system}) {
        const std::string start = directory.GetDirectory(false);
        if (name.starts_with(start + "/") || name.starts_with(start + "\\"))
            return PathBelow(directory, name.substr(start.size() + 1));
    }
    return PathBelow(m_directories.windows, name);
}

bool MInfScript::UpdateProfile(const MInfLine& row)
{
    enum Field { kFile, kSection, kOldEntry, kNewEntry, kFlags };
    enum Flag { kMatchValue = 1, kRename = 2 };
    const auto path = FindProfile(row.Field(kFile));
    const std::string section = row.Field(kSection);
    if (!path || section.empty())
        return Fail(EINVAL);

    const auto [oldKey, oldValue] = SplitAtEquals(row.Field(kOldEntry));
    auto [newKey, newValue] = SplitAtEquals(row.Field(kNewEntry));
    const int64_t flags = row.Number(kFlags);
    MProfileFile profile(path->GetFullPath());
    bool applies = oldKey.empty();
    for (const auto& [key, value] : profile.GetEntries(section)) {
        if (!Matches(oldKey, key) || ((flags & kMatchValue) && !Matches(oldValue, value)))
            continue;
        profile.RemoveKey(section, key);
        if (flags & kRename)
            newValue = value;
        applies = true;
    }
    if (applies && !newKey.empty())
        profile.Set(section, newKey, newValue);
    return !applies || CheckWritten(path->CreateDirectories() && profile.Save());
}

bool MInfScript::MoveProfileToRegistry(const MInfLine& row)
{
    enum Field { kFile, kSection, kEntry, kRoot, kKey, kFlags };
    enum Flag { kRemoveEntry = 1, kOverwrite = 2 };
    const auto path = FindProfile(row.Field(kFile));
    const auto root = FindRegistryRoot(row.Field(kRoot));
    const std::string section = row.Field(kSection);
    const std::string key = row.Field(kKey);
    if (!path || !root || key.empty())
        return Fail(EINVAL);

    const int64_t flags = row.Number(kFlags);
    MProfileFile profile(path->GetFullPath());
    MRegistry hive(*root);
    bool changed = false;
    for (const auto& [name, value] : profile.GetEntries(section)) {
        if (!row.Field(kEntry).empty() && !EqualsIgnoringCase(name, row.Field(kEntry)))
            continue;
        if (((flags & kOverwrite) || !hive.GetValue(key, name))
            && !CheckWritten(hive.SetValue(key, name, value)))
            return false;
        if (flags & kRemoveEntry) {
            profile.RemoveKey(section, name);
            changed = true;
        }
    }
    return !changed || CheckWritten(profile.Save());
}
