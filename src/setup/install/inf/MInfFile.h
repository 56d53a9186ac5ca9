#pragma once

#include "core/io/MPathName.h"
#include "platform/MProfileFile.h"

#include <map>

/// The directories that an INF script may write to.
struct MInfDirectories {
    MPathName windows;
    MPathName system;

    /// 10 and 11; nothing for any other id.
    [[nodiscard]] std::optional<MPathName> Find(std::string_view id) const;
};

/// A line of an INF section: "key = field, field" or fields alone.
struct MInfLine {
    std::string key;
    std::vector<std::string> fields;

    /// Empty for a field that the line does not have.
    [[nodiscard]] std::string Field(size_t index) const { return index < fields.size() ? fields[index] : ""; }
    /// Decimal, or hexadecimal after "0x"; 0 when it is no number.
    [[nodiscard]] int64_t Number(size_t index) const;
};

/// The syntax of an INF script: sections of lines, with comments, quotes, continued lines and %names%.
class MInfFile {
public:
    MInfFile(std::string_view storedBytes, MInfDirectories directories);

    [[nodiscard]] bool HasSection(std::string_view section) const { return m_text.HasSection(section); }
    /// Lines of "key = fields". Nothing when one of them names an unknown directory id.
    [[nodiscard]] std::optional<std::vector<MInfLine>> ReadEntries(std::string_view section) const;
    /// The same for lines of fields alone, in which "=" means nothing.
    [[nodiscard]] std::optional<std::vector<MInfLine>> ReadRows(std::string_view section) const;

private:
    [[nodiscard]] std::vector<std::string> GetLines(std::string_view section) const;
    [[nodiscard]] std::optional<std::vector<MInfLine>> Read(std::string_view section, bool hasKeys) const;
    [[nodiscard]] std::optional<std::string> Substitute(std::string_view field) const;

    MProfileFile m_text;
    MInfDirectories m_directories;
    /// By their names in lower case.
    std::map<std::string, std::string> m_strings;
};
