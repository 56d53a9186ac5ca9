#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class RegistryHive { ClassesRoot, CurrentUser, LocalMachine, Users };

/// The settings store: named text values under keys such as "Software\Kestrelvane". Each hive is one file
/// of this user under the XDG configuration folder. Names ignore case; every change is saved at once.
class MRegistry {
public:
    explicit MRegistry(RegistryHive hive = RegistryHive::CurrentUser);

    [[nodiscard]] bool HasKey(std::string_view key) const;
    [[nodiscard]] std::vector<std::string> GetSubKeys(std::string_view key) const;
    [[nodiscard]] std::vector<std::string> GetValueNames(std::string_view key) const;
    /// The empty name is the key's default value.
    [[nodiscard]] std::optional<std::string> GetValue(std::string_view key, std::string_view name) const;

    bool CreateKey(std::string_view key);
    bool SetValue(std::string_view key, std::string_view name, std::string_view value);
    bool DeleteValue(std::string_view key, std::string_view name);
    /// With everything below it.
    bool DeleteKey(std::string_view key);

    [[nodiscard]] const std::string& GetFilePath() const { return m_path; }

private:
    std::string m_path;
};
