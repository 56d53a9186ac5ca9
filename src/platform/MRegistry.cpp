#include "platform/MRegistry.h"

#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/MProfileFile.h"
#include "platform/TextEncoding.h"

#include <QByteArray>

#include <algorithm>

// A hive is a profile file with one section for each key. Whatever that syntax would misread is
// percent-encoded, and the line "@=" stands for the default value.

namespace {

constexpr const char* kHiveFiles[] = {"classes-root.ini", "current-user.ini", "local-machine.ini",
                                      "users.ini"};
constexpr std::string_view kDefaultName = "@";
/// Keeps the section of a key that has no values.
constexpr std::string_view kPlaceholderName = "@key";

std::string HiveFolder()
{
    return ConfigHome() + "/kestrelvane/registry";
}

std::string Escape(std::string_view text)
{
    const QByteArray bytes(text.data(), std::ssize(text));
    const bool blankAtEnd = Trimmed(text).size() != text.size();
    return bytes.toPercentEncoding(blankAtEnd ? "\\/:,()" : "\\/:,() ").toStdString();
}

std::string Unescape(const std::string& text)
{
    return QByteArray::fromPercentEncoding(QByteArray::fromStdString(text)).toStdString();
}

std::string SectionOf(std::string_view key)
{
    while (key.starts_with('\\'))
        key.remove_prefix(1);
    while (key.ends_with('\\'))
        key.remove_suffix(1);
    return Escape(key);
}

std::string EntryOf(std::string_view name)
{
    return name.empty() ? std::string(kDefaultName) : Escape(name);
}

/// What `section` has below `key`: empty for the key itself, nothing for a section that lies elsewhere.
std::optional<std::string> PathBelow(const std::string& section, const std::string& key)
{
    if (EqualsIgnoringCase(section, key))
        return std::string();
    const std::string prefix = key.empty() ? key : key + "\\";
    if (!EqualsIgnoringCase(section.substr(0, prefix.size()), prefix))
        return std::nullopt;
    return section.substr(prefix.size());
}

bool Save(const MProfileFile& hive)
{
    return CreateFolders(HiveFolder()) && hive.Save();
}

} // namespace

MRegistry::MRegistry(RegistryHive hive)
    : m_path(HiveFolder() + "/" + kHiveFiles[static_cast<int>(hive)])
{
}

bool MRegistry::HasKey(std::string_view key) const
{
    const std::vector<std::string> sections = MProfileFile(m_path).GetSections();
    return std::any_of(sections.begin(), sections.end(), [&](const std::string& section) {
        return PathBelow(section, SectionOf(key)).has_value();
    });
}

std::vector<std::string> MRegistry::GetSubKeys(std::string_view key) const
{
    std::vector<std::string> names;
    for (const std::string& section : MProfileFile(m_path).GetSections()) {
        const std::string below = PathBelow(section, SectionOf(key)).value_or("");
        const std::string name = Unescape(below.substr(0, below.find('\\')));
        const auto isSame = [&](const std::string& other) { return EqualsIgnoringCase(other, name); };
        if (!name.empty() && std::none_of(names.begin(), names.end(), isSame))
            names.push_back(name);
    }
    return names;
}

std::vector<std::string> MRegistry::GetValueNames(std::string_view key) const
{
    std::vector<std::string> names;
    for (const auto& [name, value] : MProfileFile(m_path).GetEntries(SectionOf(key))) {
        if (name != kPlaceholderName)
            names.push_back(name == kDefaultName ? std::string() : Unescape(name));
    }
    return names;
}

std::optional<std::string> MRegistry::GetValue(std::string_view key, std::string_view name) const
{
    const auto value = MProfileFile(m_path).Find(SectionOf(key), EntryOf(name));
    return value ? std::optional(Unescape(*value)) : std::nullopt;
}

bool MRegistry::CreateKey(std::string_view key)
{
    if (HasKey(key))
        return true;
    MProfileFile hive(m_path);
    hive.Set(SectionOf(key), kPlaceholderName, "");
    return Save(hive);
}

bool MRegistry::SetValue(std::string_view key, std::string_view name, std::string_view value)
{
    MProfileFile hive(m_path);
    hive.Set(SectionOf(key), EntryOf(name), Escape(value));
    hive.RemoveKey(SectionOf(key), kPlaceholderName);
    return Save(hive);
}

bool MRegistry::DeleteValue(std::string_view key, std::string_view name)
{
    MProfileFile hive(m_path);
    if (!hive.Find(SectionOf(key), EntryOf(name)))
        return true;
    hive.RemoveKey(SectionOf(key), EntryOf(name));
    return Save(hive);
}

bool MRegistry::DeleteKey(std::string_view key)
{
    if (SectionOf(key).empty())
        return false;
    if (!HasKey(key))
        return true;
    MProfileFile hive(m_path);
    for (const std::string& section : hive.GetSections()) {
        if (PathBelow(section, SectionOf(key)))
            hive.RemoveSection(section);
    }
    return Save(hive);
}
