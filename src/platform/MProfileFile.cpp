/*
 * Reads, edits and saves text settings made of [section] headings and key=value lines. The lines
 * stay in memory in file order, comments and blanks included, and each lookup scans them afresh,
 * so an edit is visible at once and saving keeps what was not touched. A profile can lie over
 * another one with defaults: lookups try its own lines first and then the defaults, while edits
 * and saves affect only its own lines. Section and key names are compared without regard to case
 * or surrounding blanks.
 */
#include "platform/MProfileFile.h"

#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/TextEncoding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// The last bracket closes the name and what follows it is ignored. Without a closing bracket the
// rest of the line is the name, so "[Main" still opens Main.
std::optional<std::string_view> HeadingOf(std::string_view line)
{
    line = Trimmed(line);
    if (!line.starts_with('['))
        return std::nullopt;
    line.remove_prefix(1);
    return Trimmed(line.substr(0, line.rfind(']')));
}

bool IsEntry(std::string_view line)
{
    line = Trimmed(line);
    return !line.empty() && !line.starts_with(';');
}

// Splits at the first equals sign, so "a=b=c" gives "a" and "b=c". A line without one is a key
// with an empty value.
MProfileFile::Entry SplitEntry(std::string_view line)
{
    const size_t equals = line.find('=');
    const std::string_view value = equals == std::string_view::npos ? "" : line.substr(equals + 1);
    return {std::string(Trimmed(line.substr(0, equals))), std::string(Trimmed(value))};
}

// A line break inside a name or value would come back as a separate line, perhaps even a heading,
// after the next save and load.
std::string OnOneLine(std::string_view text)
{
    std::string line(text);
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return line;
}

template <class Number>
std::optional<Number> LeadingNumber(const std::string& text)
{
    Number number{};
    // std::from_chars takes a minus sign but no plus, so one leading plus is skipped. Text after
    // the number is ignored: "+12px" gives 12.
    const char* start = text.data() + text.starts_with('+');
    if (std::from_chars(start, text.data() + text.size(), number).ec != std::errc())
        return std::nullopt;
    return number;
}

} // namespace

MProfileFile::MProfileFile(std::string path)
    : m_path(std::move(path))
{
    // A missing file gives an empty profile that can be saved later. One that exists but cannot be
    // read is marked, so that Save() does not replace its contents with an empty profile.
    if (const auto bytes = ReadWholeFile(m_path))
        Parse(*bytes);
    else
        m_unreadable = IsFile(m_path);
}

MProfileFile MProfileFile::FromText(std::string_view storedBytes)
{
    MProfileFile profile;
    profile.Parse(storedBytes);
    return profile;
}

MProfileFile MProfileFile::Over(MProfileFile defaults, std::string path)
{
    MProfileFile profile(std::move(path));
    profile.m_defaults = std::make_shared<const MProfileFile>(std::move(defaults));
    return profile;
}

MProfileFile OpenProgramProfile(const std::string& name)
{
    return MProfileFile::Over(MProfileFile(InstalledFilePath(name)),
                              ProgramFilePath(name, FileAccess::Change));
}

void MProfileFile::Parse(std::string_view storedBytes)
{
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (storedBytes.starts_with(kByteOrderMark))
        storedBytes.remove_prefix(kByteOrderMark.size());

    while (!storedBytes.empty()) {
        std::string_view line = storedBytes.substr(0, storedBytes.find('\n'));
        // The last line may lack its newline, hence the limit: for "a\nb" the steps remove 2 bytes
        // and then 1.
        storedBytes.remove_prefix(std::min(line.size() + 1, storedBytes.size()));
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
            // One line ending in CR LF is enough for the whole file to be saved that way.
            m_lineEnd = "\r\n";
        }
        m_lines.push_back(DecodeStoredText(line));
    }
}

// The range runs from the line after the heading up to, but not including, the next heading or the
// end of the file. Of several sections with the same name only the first is found.
std::optional<MProfileFile::Range> MProfileFile::FindSection(std::string_view section) const
{
    for (size_t line = 0; line < m_lines.size(); ++line) {
        const auto heading = HeadingOf(m_lines[line]);
        if (!heading || !EqualsIgnoringCase(*heading, Trimmed(section)))
            continue;
        Range range{line + 1, line + 1};
        while (range.end < m_lines.size() && !HeadingOf(m_lines[range.end]))
            ++range.end;
        return range;
    }
    return std::nullopt;
}

std::optional<size_t> MProfileFile::FindLine(std::string_view section, std::string_view key) const
{
    const Range range = FindSection(section).value_or(Range{});
    for (size_t line = range.first; line < range.end; ++line) {
        if (IsEntry(m_lines[line]) && EqualsIgnoringCase(SplitEntry(m_lines[line]).first, Trimmed(key)))
            return line;
    }
    return std::nullopt;
}

std::optional<std::string> MProfileFile::FindStored(std::string_view section, std::string_view key) const
{
    if (const auto line = FindLine(section, key))
        return SplitEntry(m_lines[*line]).second;
    // Reached only when the key has no line here; an own entry with an empty value still hides the
    // default.
    return m_defaults ? m_defaults->FindStored(section, key) : std::nullopt;
}

std::optional<std::string> MProfileFile::Find(std::string_view section, std::string_view key) const
{
    const auto stored = FindStored(section, key);
    if (!stored)
        return std::nullopt;
    const std::string& value = *stored;
    // Quotes are dropped only when the second one ends the value: "a b" loses them, while "a" "b"
    // stays as it is.
    const bool quoted = value.size() >= 2 && value.front() == '"' && value.find('"', 1) == value.size() - 1;
    return quoted ? value.substr(1, value.size() - 2) : value;
}

std::string MProfileFile::GetString(std::string_view section, std::string_view key,
                                    std::string_view fallback) const
{
    return Find(section, key).value_or(std::string(fallback));
}

int MProfileFile::GetInt(std::string_view section, std::string_view key, int fallback) const
{
    // Read wide and wrapped, because -1 is also found written as 4294967295.
    return static_cast<int>(LeadingNumber<int64_t>(GetString(section, key)).value_or(fallback));
}

double MProfileFile::GetDouble(std::string_view section, std::string_view key, double fallback) const
{
    const double value = LeadingNumber<double>(GetString(section, key)).value_or(fallback);
    // std::from_chars also accepts "inf" and "nan", which callers get as the fallback instead.
    return std::isfinite(value) ? value : fallback;
}

std::vector<std::string> MProfileFile::GetSections() const
{
    std::vector<std::string> sections;
    for (const std::string& line : m_lines) {
        if (const auto heading = HeadingOf(line))
            sections.emplace_back(*heading);
    }
    if (m_defaults) {
        for (std::string& section : m_defaults->GetSections()) {
            // Looks at this profile's own lines only, so a section present in both is listed once
            // for the pair, at its own position.
            if (!FindSection(section))
                sections.push_back(std::move(section));
        }
    }
    return sections;
}

bool MProfileFile::HasSection(std::string_view section) const
{
    return FindSection(section).has_value() || (m_defaults && m_defaults->HasSection(section));
}

// Own entries come first, followed by those defaults whose key has no own line in the section.
std::vector<std::string> MProfileFile::GetLines(std::string_view section) const
{
    std::vector<std::string> lines = GetOwnLines(section);
    if (m_defaults) {
        for (std::string& line : m_defaults->GetLines(section)) {
            if (!FindLine(section, SplitEntry(line).first))
                lines.push_back(std::move(line));
        }
    }
    return lines;
}

std::vector<std::string> MProfileFile::GetOwnLines(std::string_view section) const
{
    std::vector<std::string> lines;
    const Range range = FindSection(section).value_or(Range{});
    for (size_t line = range.first; line < range.end; ++line) {
        if (IsEntry(m_lines[line]))
            lines.emplace_back(Trimmed(m_lines[line]));
    }
    return lines;
}

std::vector<MProfileFile::Entry> MProfileFile::GetEntries(std::string_view section) const
{
    std::vector<Entry> entries;
    for (const std::string& line : GetLines(section))
        entries.push_back(SplitEntry(line));
    return entries;
}

void MProfileFile::Set(std::string_view section, std::string_view key, std::string_view value)
{
    const std::string heading = OnOneLine(section);
    const std::string name = OnOneLine(key);
    // A value that already applies, be it an own one or a default, is not written, so the copy
    // holds no needless overrides and Save() may have nothing to do. Stored values come back
    // trimmed, so the new one is trimmed for the comparison.
    if (m_defaults && FindStored(heading, name) == Trimmed(OnOneLine(value)))
        return;
    m_changed = true;
    if (const auto line = FindLine(heading, name)) {
        // Keeps the key as the file spells it, whatever the case of the caller's name.
        m_lines[*line] = SplitEntry(m_lines[*line]).first + "=" + OnOneLine(value);
        return;
    }

    if (!FindSection(heading)) {
        if (!m_lines.empty() && !Trimmed(m_lines.back()).empty())
            m_lines.emplace_back();
        m_lines.push_back("[" + heading + "]");
    }
    // Comments and empty lines at the end of a section belong to the next one.
    Range range = *FindSection(heading);
    while (range.end > range.first && !IsEntry(m_lines[range.end - 1]))
        --range.end;
    m_lines.insert(m_lines.begin() + static_cast<ptrdiff_t>(range.end), name + "=" + OnOneLine(value));
}

void MProfileFile::SetInt(std::string_view section, std::string_view key, long long value)
{
    Set(section, key, std::to_string(value));
}

// Repeated so that duplicates in the section go too; otherwise the next one would take effect. A
// default for the key shows through again afterwards.
void MProfileFile::RemoveKey(std::string_view section, std::string_view key)
{
    while (const auto line = FindLine(section, key)) {
        m_lines.erase(m_lines.begin() + static_cast<ptrdiff_t>(*line));
        m_changed = true;
    }
}

void MProfileFile::RemoveSection(std::string_view section)
{
    while (const auto range = FindSection(section)) {
        // The range starts after the heading, so one line more is erased to take the heading
        // along.
        m_lines.erase(m_lines.begin() + static_cast<ptrdiff_t>(range->first - 1),
                      m_lines.begin() + static_cast<ptrdiff_t>(range->end));
        m_changed = true;
    }
}

bool MProfileFile::Save() const
{
    if (m_unreadable)
        return false;
    if (!m_defaults)
        return SaveAs(m_path);
    // Changes over defaults go to a copy that may not have been made yet.
    const size_t slash = m_path.rfind('/');
    // Without changes no file is created and the result is success.
    return !m_changed
           || ((slash == std::string::npos || CreateFolders(m_path.substr(0, slash))) && SaveAs(m_path));
}

// Writes the own lines only, never the defaults. Each line gets a line end, including a last one
// that had none, and a byte order mark dropped by Parse() is not put back here.
bool MProfileFile::SaveAs(const std::string& path) const
{
    std::string text;
    for (const std::string& line : m_lines)
        text += EncodeStoredText(line) + m_lineEnd;
    return WriteWholeFile(path, text);
}
