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
    return kUninstallKey + ("\\" + productName);
}

std::optional<std::string> ReadRegistry(RegistryHive root, std::string_view key, std::string_view name)
{
    CRegistryKey registry;
    if (registry.Connect(root) && registry.Open(key, KeyAccess::Read)) {
        if (auto text = registry.GetString(name))
            return text;
    }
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

std::optional<RegistryHive> FindRegistryRoot(std::string_view text)
{
    for (int root = 0; root < std::ssize(kRoots); ++root) {
        if (EqualsIgnoringCase(text.substr(0, kRoots[root].shortName.size()), kRoots[root].shortName))
            return static_cast<RegistryHive>(root);
    }
    return std::nullopt;
}

const char* GetRootKeyName(RegistryHive root)
{
    return kRoots[static_cast<int>(root)].longName;
}
