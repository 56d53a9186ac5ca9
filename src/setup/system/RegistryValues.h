#pragma once

#include "platform/MRegistry.h"

inline constexpr char kCurrentVersionKey[] = "Software\\Microsoft\\Windows\\CurrentVersion";
inline constexpr char kProgramFilesValue[] = "ProgramFilesDir";

// The list of installed programs: a key for each product, with these two values.
inline constexpr char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
inline constexpr char kDisplayNameValue[] = "DisplayName";
inline constexpr char kUninstallStringValue[] = "UninstallString";

[[nodiscard]] std::string UninstallKeyOf(const std::string& productName);

/// The user details of the web component, which every program that uses the component shares.
inline constexpr char kWebComponentKey[] = "SOFTWARE\\Kestrelvane\\Quillet";

/// The empty name is the key's default value. The program files directory reads as ~/.local/opt until
/// another is stored.
[[nodiscard]] std::optional<std::string> ReadRegistry(RegistryHive root, std::string_view key,
                                                      std::string_view name = {});
[[nodiscard]] bool WriteRegistry(RegistryHive root, std::string_view key, std::string_view name,
                                 std::string_view text);
/// Deletes the key, and then each key above it, as long as it holds neither values nor other keys.
void DeleteEmptyKeys(RegistryHive root, std::string_view key);

/// The root whose short name ("HKLM"), in any case, starts the text.
[[nodiscard]] std::optional<RegistryHive> FindRegistryRoot(std::string_view text);
/// Such as "HKEY_LOCAL_MACHINE".
[[nodiscard]] const char* GetRootKeyName(RegistryHive root);
/// The root of that name, in any case.
[[nodiscard]] std::optional<RegistryHive> FindRootKeyName(std::string_view name);
