/*
 * Reads and writes single registry values through a CRegistryKey that lives for one call, so no
 * connection outlasts it. The table kRoots translates between RegistryHive and the short and long
 * names of the roots, its index being the enumerator's value.
 */
#include "setup/system/RegistryValues.h"

#include "platform/Folders.h"
#include "platform/TextEncoding.h"
#include "setup/system/CRegistryKey.h"

namespace {

struct RootNames {
    std::string_view shortName;
    const char* longName;
};

/// In the order of RegistryHive.
constexpr RootNames kRoots[] = {{"HKCR", "HKEY_CLASSES_ROOT"},
                                {"HKCU", "HKEY_CURRENT_USER"},
                                {"HKLM", "HKEY_LOCAL_MACHINE"},
                                {"HKU", "HKEY_USERS"}};

} // namespace

std::string UninstallKeyOf(const std::string& productName)
{
    // An empty name would give the key of the whole list with a backslash at its end, so callers
    // that delete must test the name first.
    return kUninstallKey + ("\\" + productName);
}

std::optional<std::string> ReadRegistry(RegistryHive root, std::string_view key, std::string_view name)
{
    CRegistryKey registry;
    if (registry.Connect(root) && registry.Open(key, KeyAccess::Read)) {
        if (auto text = registry.GetString(name))
            return text;
    }
    // Reached only when nothing is stored, so a stored directory takes precedence.
    if (root == RegistryHive::LocalMachine && EqualsIgnoringCase(key, kCurrentVersionKey)
        && EqualsIgnoringCase(name, kProgramFilesValue))
        return HomeFolder() + "/.local/opt";
    return std::nullopt;
}

bool WriteRegistry(RegistryHive root, std::string_view key, std::string_view name, std::string_view text)
{
    CRegistryKey registry;
    return registry.OpenOrCreatePath(key, root) && registry.SetString(name, text);
}

void DeleteEmptyKeys(RegistryHive root, std::string_view key)
{
    MRegistry hive(root);
    std::string path(key);
    // For "A\\B\\C" this tries C, then "A\\B", then "A", and stops at the first key that is
    // missing, in use or cannot be deleted.
    while (!path.empty() && hive.HasKey(path) && hive.GetValueNames(path).empty()
           && hive.GetSubKeys(path).empty() && hive.DeleteKey(path)) {
        const size_t parent = path.find_last_of('\\');
        path.resize(parent == std::string::npos ? 0 : parent);
    }
}

std::optional<RegistryHive> FindRegistryRoot(std::string_view text)
{
    for (int root = 0; root < std::ssize(kRoots); ++root) {
        // Only the start is compared, so "hklm\\Software" matches. No short name begins another,
        // so the order of the table does not affect the result.
        if (EqualsIgnoringCase(text.substr(0, kRoots[root].shortName.size()), kRoots[root].shortName))
            return static_cast<RegistryHive>(root);
    }
    return std::nullopt;
}

const char* GetRootKeyName(RegistryHive root)
{
    return kRoots[static_cast<int>(root)].longName;
}

std::optional<RegistryHive> FindRootKeyName(std::string_view name)
{
    for (int root = 0; root < std::ssize(kRoots); ++root) {
        if (EqualsIgnoringCase(name, kRoots[root].longName))
            return static_cast<RegistryHive>(root);
    }
    return std::nullopt;
}
