#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// A profile (INI) file held in memory. Sections and keys ignore case; comments, order and all lines that
/// are not changed survive a Save().
class MProfileFile {
public:
    using Entry = std::pair<std::string, std::string>;

    MProfileFile() = default;
    /// A missing file is an empty profile.
    explicit MProfileFile(std::string path);
    [[nodiscard]] static MProfileFile FromText(std::string_view storedBytes);
    /// The file at `path` holds changes over `defaults`: a key that it holds wins, and every other one is
    /// read from `defaults`. Only the changes are saved, so the defaults keep showing where nothing changed:
    /// setting a key to the value that it has already changes nothing, and Save() without a change writes
    /// nothing.
    [[nodiscard]] static MProfileFile Over(MProfileFile defaults, std::string path);

    /// The value without surrounding blanks and without one pair of enclosing quotes.
    [[nodiscard]] std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    [[nodiscard]] std::string GetString(std::string_view section, std::string_view key,
                                        std::string_view fallback = {}) const;
    /// The number at the start of the value; `fallback` when there is none.
    [[nodiscard]] int GetInt(std::string_view section, std::string_view key, int fallback) const;
    [[nodiscard]] double GetDouble(std::string_view section, std::string_view key, double fallback) const;

    [[nodiscard]] std::vector<std::string> GetSections() const;
    [[nodiscard]] bool HasSection(std::string_view section) const;
    /// Keys and values in file order, with quotes kept. A line without "=" is a key with an empty value.
    /// Over defaults, the changed ones come first.
    [[nodiscard]] std::vector<Entry> GetEntries(std::string_view section) const;
    /// The lines of a section as they stand, without comments and empty lines.
    [[nodiscard]] std::vector<std::string> GetLines(std::string_view section) const;

    /// Line breaks in any argument become blanks.
    void Set(std::string_view section, std::string_view key, std::string_view value);
    void SetInt(std::string_view section, std::string_view key, long long value);
    /// Over defaults, these remove changes, so that the defaults show again.
    void RemoveKey(std::string_view section, std::string_view key);
    void RemoveSection(std::string_view section);

    /// Replaces the file atomically. Fails when the file existed but could not be read.
    [[nodiscard]] bool Save() const;
    [[nodiscard]] bool SaveAs(const std::string& path) const;

private:
    /// The lines below a section's heading.
    struct Range {
        size_t first;
        size_t end;
    };

    void Parse(std::string_view storedBytes);
    [[nodiscard]] std::optional<Range> FindSection(std::string_view section) const;
    [[nodiscard]] std::optional<size_t> FindLine(std::string_view section, std::string_view key) const;
    [[nodiscard]] std::vector<std::string> GetOwnLines(std::string_view section) const;
    /// As stored, quotes and all.
    [[nodiscard]] std::optional<std::string> FindStored(std::string_view section, std::string_view key) const;

    std::string m_path;
    std::vector<std::string> m_lines;
    std::string m_lineEnd = "\n";
    bool m_unreadable = false;
    std::shared_ptr<const MProfileFile> m_defaults;
    bool m_changed = false;
};

/// The profile of that name beside the program: the user's changes over the installed defaults
/// (`ProgramFilePath`). Saving it writes only the user's copy.
[[nodiscard]] MProfileFile OpenProgramProfile(const std::string& name);
