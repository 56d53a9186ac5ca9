#include "setup/uninstall/MUninstaller.h"

#include "core/system/FileTypeRegistration.h"
#include "core/system/MadeByProgram.h"
#include "core/text/Format.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "setup/system/CRegistryKey.h"
#include "setup/system/RegistryValues.h"
#include "setup/system/SetupFiles.h"
#include "setup/system/ShellFolders.h"

#include <cerrno>
#include <span>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

/// With every link on the way followed, its own name too.
fs::path ResolveFolder(const std::string& path)
{
    std::error_code error;
    const fs::path folder = path.starts_with('/') ? fs::weakly_canonical(path, error) : fs::path();
    return error ? fs::path() : folder;
}

bool IsWithin(const fs::path& path, const fs::path& folder)
{
    const auto [end, _] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return end == folder.end();
}

/// Neither the root, nor the home folder or one above it, nor a folder that the desktop keeps.
bool CanBePlace(const fs::path& folder)
{
    const fs::path home = ResolveFolder(HomeFolder());
    return folder.is_absolute() && folder.has_relative_path() && !IsWithin(home, folder)
           && !IsStandardFolder(folder.string());
}

/// The working directory, the icon and the first quoted word of the command of a desktop entry.
std::vector<std::string> EntryPaths(std::string_view text)
{
    std::vector<std::string> paths;
    for (std::string_view line : Split(text, '\n')) {
        line = Trimmed(line);
        if (line.starts_with("Path=") || line.starts_with("Icon="))
            paths.emplace_back(line.substr(line.find('=') + 1));
        if (!line.starts_with("Exec=") || line.find('"') == std::string_view::npos)
            continue;
        std::string word;
        for (size_t i = line.find('"') + 1; i < line.size() && line[i] != '"'; ++i) {
            const bool isEscape = (line[i] == '\\' || line[i] == '%') && i + 1 < line.size();
            word += isEscape ? line[++i] : line[i];
        }
        paths.push_back(word);
    }
    return paths;
}

/// The fields of a log entry, which ", " joins.
std::vector<std::string_view> CutAtCommas(std::string_view text)
{
    constexpr std::string_view kSeparator = ", ";
    std::vector<std::string_view> fields;
    for (size_t end; (end = text.find(kSeparator)) != std::string_view::npos;) {
        fields.push_back(text.substr(0, end));
        text.remove_prefix(end + kSeparator.size());
    }
    fields.push_back(text);
    return fields;
}

std::string JoinFields(std::span<const std::string_view> fields)
{
    std::string text;
    for (size_t index = 0; index < fields.size(); ++index)
        text += (index == 0 ? "" : ", ") + std::string(fields[index]);
    return text;
}

struct RegistryItem {
    RegistryHive root;
    std::string key;
    std::string name;
};

/// "root, key, name, flag", where only the key may hold ", ".
std::optional<RegistryItem> ParseRegistryItem(std::string_view text)
{
    constexpr size_t kLeastFields = 4;
    const std::vector<std::string_view> fields = CutAtCommas(text);
    const auto root = FindRootKeyName(fields.front());
    if (fields.size() < kLeastFields || !root)
        return std::nullopt;
    return RegistryItem{*root, JoinFields(std::span(fields).subspan(1, fields.size() - 3)),
                        std::string(fields[fields.size() - 2])};
}

/// Without blanks and backslashes at either end.
std::string_view TrimmedKey(std::string_view key)
{
    key = Trimmed(key);
    while (key.starts_with('\\'))
        key.remove_prefix(1);
    while (key.ends_with('\\'))
        key.remove_suffix(1);
    return key;
}

/// Values that other programs read too: those of the shared web component, and the list of all products,
/// which a log without a product name would give.
bool IsSharedKey(std::string_view key)
{
    const std::string_view path = TrimmedKey(key);
    const std::string_view component = kWebComponentKey;
    const bool isComponents = EqualsIgnoringCase(path.substr(0, component.size()), component)
                              && (path.size() == component.size() || path[component.size()] == '\\');
    return isComponents || EqualsIgnoringCase(path, kUninstallKey);
}

bool HoldsNothing(const MProfileFile& profile)
{
    const std::vector<std::string> sections = profile.GetSections();
    return std::ranges::all_of(
        sections, [&](const std::string& section) { return profile.GetEntries(section).empty(); });
}

/// Of this process, by HasUninstallRights().
std::vector<std::string>& FoldersMadeByTheProbe()
{
    static std::vector<std::string> made;
    return made;
}

} // namespace

MUninstaller::MUninstaller(const MPathName& programDirectory, MProfileFile log, Progress progress)
    : m_programDirectory(programDirectory)
    , m_log(std::move(log))
    , m_progress(std::move(progress))
    , m_madeByProgram(GetMadeByProgram())
{
    const fs::path menu = ResolveFolder(ProgramsMenuFolder());
    const fs::path programFolder = ResolveFolder(m_log.GetString("Places", "Folder"));
    std::vector<fs::path> candidates = {ResolveFolder(m_programDirectory.GetDirectory(false)),
                                        ResolveFolder(m_log.GetString("Places", "Data"))};
    // The installer makes program folders in the desktop's menu and nowhere else.
    if (IsWithin(programFolder, menu) && programFolder != menu)
        candidates.push_back(programFolder);
    std::ranges::copy_if(candidates, std::back_inserter(m_places), CanBePlace);
}

bool MUninstaller::IsMade(const std::string& folder) const
{
    const std::vector<std::string> made = ReadSeries(m_log, "Components", "Made", 0);
    const fs::path resolved = ResolveFolder(folder);
    const auto isIt = [&](const std::string& path) { return ResolveFolder(path) == resolved; };
    return std::ranges::any_of(made, isIt) || std::ranges::any_of(m_madeByProgram, isIt)
           || std::ranges::any_of(FoldersMadeByTheProbe(), isIt);
}

fs::path MUninstaller::Resolve(const std::string& path)
{
    if (!path.starts_with('/'))
        return {};
    const fs::path given(path);
    std::error_code error;
    const fs::path name = given.filename();
    if (name.empty() || name == "." || name == "..")
        return fs::weakly_canonical(given, error);
    const fs::path folder = fs::weakly_canonical(given.parent_path(), error);
    return error ? fs::path() : folder / name;
}

bool MUninstaller::IsInPlace(const fs::path& resolved) const
{
    return !resolved.empty()
           && std::ranges::any_of(m_places, [&](const fs::path& place) { return IsWithin(resolved, place); });
}

bool MUninstaller::IsOwnDesktopEntry(const fs::path& resolved) const
{
    // Only an entry that starts or shows a file of the installation is the installation's.
    std::error_code error;
    const fs::path folder = resolved.parent_path();
    const bool inDesktopFolder =
        std::ranges::any_of(std::array{DesktopFolder(), StartupFolder(), ProgramsMenuFolder()},
                            [&](const std::string& desktop) { return folder == ResolveFolder(desktop); });
    if (!inDesktopFolder || resolved.extension() != ".desktop"
        || !fs::is_regular_file(fs::symlink_status(resolved, error)))
        return false;
    const std::string text = ReadWholeFile(resolved.string()).value_or("");
    return std::ranges::any_of(EntryPaths(text),
                               [&](const std::string& path) { return IsInPlace(Resolve(path)); });
}

void MUninstaller::RemoveSeries(const char* series, const std::function<void(const std::string&)>& remove)
{
    const std::vector<std::string> paths = ReadSeries(m_log, "Components", series, 0);
    const auto total = static_cast<int>(paths.size());
    m_progress(0, total);
    for (int done = 0; const std::string& path : paths) {
        const fs::path resolved = Resolve(path);
        const bool isLink = std::string_view(series) == "Link";
        if (IsInPlace(resolved) || (isLink && IsOwnDesktopEntry(resolved)))
            remove(resolved.string());
        else
            Keep(MKeptItem::Reason::Outside, path);
        m_progress(++done, total);
    }
}

void MUninstaller::RemoveFile(const std::string& path)
{
    if (unlink(path.c_str()) != 0 && errno != ENOENT && errno != ENOTDIR)
        m_failures.push_back(path);
}

void MUninstaller::RemoveDirectory(const std::string& path)
{
    if (IsStandardFolder(path) || rmdir(path.c_str()) == 0 || errno == ENOENT || errno == ENOTDIR
        || !IsFolder(path))
        return;
    if (!ListFolder(path).empty()) {
        // The program directory holds the log that was kept, which is listed already.
        if (!m_logKept || !IsSameFile(path, m_programDirectory.GetDirectory()))
            Keep(MKeptItem::Reason::HoldsOtherFiles, path);
    } else {
        m_failures.push_back(path);
    }
}

void MUninstaller::Keep(MKeptItem::Reason reason, const std::string& what)
{
    const MKeptItem item{reason, what};
    if (std::ranges::find(m_kept, item) == m_kept.end())
        m_kept.push_back(item);
}

void MUninstaller::RemoveProfileEntry(const std::string& entry)
{
    // "value, key, section, file", where the value and the file may hold ", " too: each cut is tried.
    const std::vector<std::string_view> fields = CutAtCommas(entry);
    const fs::path settings = ResolveFolder(SharedSettingsFolder());
    std::optional<MKeptItem::Reason> reason;
    for (size_t key = 1; key + 2 < fields.size(); ++key) {
        const std::string value = JoinFields(std::span(fields).first(key));
        const std::string section(fields[key + 1]);
        const fs::path file = Resolve(JoinFields(std::span(fields).subspan(key + 2)));
        if (!IsFile(file.string()))
            continue;
        if (!IsInPlace(file) && !IsWithin(file, settings)) {
            reason = MKeptItem::Reason::Outside;
            continue;
        }
        MProfileFile profile(file.string());
        const auto stored = profile.Find(section, fields[key]);
        if (stored && *stored != Trimmed(value))
            reason = MKeptItem::Reason::ChangedSetting;
        if (!stored || *stored != Trimmed(value))
            continue;
        profile.RemoveKey(section, fields[key]);
        if (profile.GetEntries(section).empty())
            profile.RemoveSection(section);
        if (HoldsNothing(profile))
            RemoveFile(file.string());
        else if (!profile.Save())
            m_failures.push_back(file.string());
        return;
    }
    if (reason)
        Keep(*reason, entry);
}

bool MUninstaller::IsOwnFile(const MPathName& file) const
{
    return (file.GetFileName() == kUninstallerName || file.GetFileName() == kUninstallerPictureName)
           && IsSameFile(file.GetDirectory(), m_programDirectory.GetDirectory());
}

void MUninstaller::RemoveFiles()
{
    RemoveSeries("File", [this](const std::string& path) {
        if (IsOwnFile(path))
            m_ownFiles.push_back(path);
        else
            RemoveFile(path);
    });
    for (const std::string& entry : ReadSeries(m_log, "Components", "INIAdd", 0))
        RemoveProfileEntry(entry);
}

void MUninstaller::RemoveFileTypes()
{
    // The program registers the project file types at every start, for whichever copy of it ran last. They
    // are this installation's only when they are, byte for byte, what its own program writes.
    for (const std::string& path : ReadSeries(m_log, "Components", "File", 0)) {
        const fs::path program = Resolve(path);
        if (!IsInPlace(program))
            continue;
        const std::vector<MDesktopRegistration> registration = GetFileTypeRegistration(program.string());
        const MDesktopRegistration& entry = registration.back();
        if (ReadWholeFile(entry.path) != entry.text)
            continue;
        for (const MDesktopRegistration& file : registration) {
            if (ReadWholeFile(file.path) == file.text && !WithdrawRegistration(file))
                m_failures.push_back(file.path);
            RemoveDatabaseOfProgram(file);
        }
        return;
    }
    // Another copy of the program has registered them since, and uses the program's settings too.
    m_programIsShared = IsFile(GetFileTypeRegistration({}).back().path);
}

void MUninstaller::RemoveDatabaseOfProgram(const MDesktopRegistration& registration)
{
    // What the desktop made of the registrations at the program's request goes once it describes no type any
    // more; what was there before, or describes another program's types, is every such program's.
    std::error_code error;
    if (!fs::exists(fs::symlink_status(registration.madeByDesktop, error)))
        return;
    if (!IsMade(registration.madeByDesktop) || DescribesAnyType(registration)) {
        Keep(MKeptItem::Reason::SharedSetting, registration.madeByDesktop);
        return;
    }
    std::vector<std::string> made;
    std::ranges::copy_if(m_madeByProgram, std::back_inserter(made), [&](const std::string& path) {
        return IsWithin(path, registration.database) && path != registration.database;
    });
    std::ranges::stable_sort(made, std::greater{},
                             [](const std::string& path) { return std::ranges::count(path, '/'); });
    for (const std::string& path : made) {
        const fs::file_type type = fs::symlink_status(path, error).type();
        if (type == fs::file_type::regular)
            RemoveFile(path);
        else if (type == fs::file_type::directory)
            rmdir(path.c_str());
    }
}

void MUninstaller::RemoveShortcuts()
{
    RemoveFileTypes();
    RemoveSeries("Link", [this](const std::string& path) { RemoveFile(path); });
    RemoveSeries("Folder", [this](const std::string& path) { RemoveDirectory(path); });
}

void MUninstaller::RemoveUninstaller()
{
    constexpr int kSteps = 2;
    m_progress(0, kSteps);
    m_ownFiles.push_back(m_programDirectory.WithFileName(kUninstallerName).GetFullPath());
    for (const std::string& path : m_ownFiles) {
        if (m_failures.empty())
            RemoveFile(path);
    }
    m_progress(1, kSteps);
    if (m_failures.empty()) {
        RemoveRegistration();
        RemoveRegistryValues();
    }
}

void MUninstaller::RemoveRegistration() const
{
    // Without a name, the key would be that of all products.
    const std::string productName = m_log.GetString("Target", "Name");
    if (productName.find_first_not_of('\\') == std::string::npos)
        return;

    // The log does not tell which of the two the installer chose.
    const std::string path = UninstallKeyOf(productName);
    for (const RegistryHive root : {RegistryHive::LocalMachine, RegistryHive::CurrentUser}) {
        CRegistryKey key;
        if (key.Connect(root) && key.Open(path, KeyAccess::Full)) {
            key.DeleteValue(kDisplayNameValue);
            key.DeleteValue(kUninstallStringValue);
            key.DeleteKey(path);
            key.Flush();
        }
    }
}

void MUninstaller::RemoveRegistryValues()
{
    for (const std::string& entry : ReadSeries(m_log, "Registry", "Item", 0)) {
        const auto item = ParseRegistryItem(entry);
        if (!item)
            continue;
        if (IsSharedKey(item->key)) {
            Keep(MKeptItem::Reason::SharedSetting,
                 Sprintf("%s\\%s\\%s", GetRootKeyName(item->root), std::string(TrimmedKey(item->key)).c_str(),
                         item->name.c_str()));
        } else if (MRegistry hive(item->root); hive.DeleteValue(item->key, item->name)) {
            DeleteEmptyKeys(item->root, item->key);
        } else {
            m_failures.push_back(hive.GetFilePath());
        }
    }
    RemoveProgramSettings();
    // A hive that holds nothing is no setting. Its folder and the settings folder go only when the
    // installation or the program made them.
    for (const RegistryHive root : {RegistryHive::LocalMachine, RegistryHive::CurrentUser}) {
        const MRegistry hive(root);
        if (IsFile(hive.GetFilePath()) && HoldsNothing(MProfileFile(hive.GetFilePath())))
            RemoveFile(hive.GetFilePath());
    }
    for (const std::string& folder :
         {MPathName(MRegistry().GetFilePath()).GetDirectory(false), SharedSettingsFolder()}) {
        if (IsMade(folder))
            RemoveMadeFolder(folder);
    }
    if (IsFolder(SharedSettingsFolder()) && !ListFolder(SharedSettingsFolder()).empty())
        Keep(MKeptItem::Reason::Settings, SharedSettingsFolder());
}

void MUninstaller::RemoveProgramSettings()
{
    if (m_programIsShared) {
        if (MRegistry().HasKey(kProgramSettingsKey))
            Keep(MKeptItem::Reason::SharedSetting, std::string("HKEY_CURRENT_USER\\") + kProgramSettingsKey);
        return;
    }
    // The files that the program made in the settings folder where nothing was, such as its file dialog's
    // history. Those of the desktop's databases have had their turn with the file types, and the folders go
    // with those of the installation, while they are empty.
    const fs::path settings = ResolveFolder(SharedSettingsFolder());
    for (const std::string& path : m_madeByProgram) {
        const fs::path file = Resolve(path);
        std::error_code error;
        if (file.parent_path() == settings
            && fs::symlink_status(file, error).type() == fs::file_type::regular)
            RemoveFile(file.string());
    }
    if (MRegistry registry; registry.HasKey(kProgramSettingsKey)) {
        if (registry.DeleteKey(kProgramSettingsKey))
            DeleteEmptyKeys(RegistryHive::CurrentUser, kProgramSettingsKey);
        else
            m_failures.push_back(registry.GetFilePath());
    }
}

void MUninstaller::ListBackups()
{
    // "file, copy": the copy is an absolute path.
    for (const std::string& entry : ReadSeries(m_log, "Backup", "Item", 0)) {
        const size_t copy = entry.rfind(", /");
        Keep(MKeptItem::Reason::Backup, copy == std::string::npos ? entry : entry.substr(copy + 2));
    }
}

void MUninstaller::RemoveLog()
{
    const std::string log = m_programDirectory.WithFileName(kUninstallLogName).GetFullPath();
    if (m_failures.empty())
        RemoveFile(log);
    m_logKept = IsFile(log);
    if (m_logKept)
        Keep(MKeptItem::Reason::Log, log);
}

void MUninstaller::RemoveDirectories()
{
    // A parent is removed when the log names it too, and only then: so the children go first.
    std::vector<std::string> directories;
    RemoveSeries("Dir", [&](const std::string& path) { directories.push_back(path); });
    ListBackups();
    RemoveLog();
    if (const fs::path program = ResolveFolder(m_programDirectory.GetDirectory(false)); CanBePlace(program))
        directories.push_back(program.string());
    std::ranges::stable_sort(directories, std::greater{},
                             [](const std::string& path) { return std::ranges::count(path, '/'); });
    for (const std::string& path : directories)
        RemoveDirectory(path);
    RemoveMadeFolders();
}

void MUninstaller::RemoveMadeFolders()
{
    // Only the log tells that a folder was not there before; the home folder and those above it always were.
    const fs::path home = ResolveFolder(HomeFolder());
    std::vector<std::string> made;
    std::vector<std::string> candidates = ReadSeries(m_log, "Components", "Made", 0);
    candidates.insert(candidates.end(), m_madeByProgram.begin(), m_madeByProgram.end());
    candidates.insert(candidates.end(), FoldersMadeByTheProbe().begin(), FoldersMadeByTheProbe().end());
    for (const std::string& path : candidates) {
        // A link that took a made folder's name is another thing.
        std::error_code error;
        const fs::path folder = ResolveFolder(path);
        if (folder.is_absolute() && folder.has_relative_path() && !IsWithin(home, folder)
            && !fs::is_symlink(path, error))
            made.push_back(folder.string());
    }
    std::ranges::stable_sort(made, std::greater{},
                             [](const std::string& path) { return std::ranges::count(path, '/'); });
    const std::string program = ResolveFolder(m_programDirectory.GetDirectory(false)).string();
    std::vector<std::string> kept;
    for (const std::string& path : made) {
        if (!IsFolder(path))
            continue;
        if (RemoveMadeFolder(path))
            continue;
        const std::vector<std::string> entries = ListFolder(path);
        if (entries.empty())
            continue;
        kept.push_back(path);
        // A folder that holds only such folders, or what stays for a reason of its own, stays for the reason
        // that they give.
        const bool holdsOnlyKept = std::ranges::all_of(entries, [&](const std::string& name) {
            const std::string entry = (fs::path(path) / name).string();
            return std::ranges::find(kept, entry) != kept.end()
                   || std::ranges::any_of(m_kept, [&](const MKeptItem& item) {
                          return ResolveFolder(item.what).string() == entry;
                      });
        });
        const bool listed = std::ranges::any_of(m_kept, [&](const MKeptItem& item) {
            const fs::path what = ResolveFolder(item.what);
            return item.what == path || (!what.empty() && IsWithin(path, what));
        });
        if (!holdsOnlyKept && !listed && (!m_logKept || !IsWithin(program, path)))
            Keep(MKeptItem::Reason::HoldsOtherFiles, path);
    }
}

bool MUninstaller::RemoveMadeFolder(const std::string& folder)
{
    if (rmdir(folder.c_str()) != 0)
        return false;
    // Those that this uninstaller made itself are none of the user's business.
    if (std::ranges::find(FoldersMadeByTheProbe(), folder) == FoldersMadeByTheProbe().end())
        m_removedFolders.push_back(folder);
    return true;
}

bool HasUninstallRights()
{
    constexpr char kProbeValue[] = "___DUMMY___";
    const std::string path = UninstallKeyOf("__Dummy__");
    // The probe may make the folders of the registry, which then go with those of the installation.
    const std::vector<std::string> missing = MissingFolderLevels(
        MPathName(MRegistry(RegistryHive::LocalMachine).GetFilePath()).GetDirectory(false));
    const bool written = WriteRegistry(RegistryHive::LocalMachine, path, kProbeValue, "#####");
    std::ranges::copy_if(missing, std::back_inserter(FoldersMadeByTheProbe()), IsFolder);
    if (!written)
        return false;
    if (CRegistryKey key; key.OpenOrCreatePath(path, RegistryHive::LocalMachine))
        key.DeleteValue(kProbeValue);
    DeleteEmptyKeys(RegistryHive::LocalMachine, path);
    return true;
}
