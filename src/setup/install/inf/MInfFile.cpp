#include "setup/install/inf/MInfFile.h"

#include "core/text/Format.h"

namespace {

constexpr size_t kNone = std::string_view::npos;

size_t FindOutsideQuotes(std::string_view text, char wanted)
{
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        quoted ^= text[i] == '"';
        if (!quoted && text[i] == wanted)
            return i;
    }
    return kNone;
}

/// Inside quotes, two of them stand for one.
std::string Unquoted(std::string_view field)
{
    field = Trimmed(field);
    std::string text;
    bool quoted = false;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '"')
            text += field[i];
        else if (quoted && field.substr(i + 1).starts_with('"'))
            text += field[++i];
        else
            quoted = !quoted;
    }
    return text;
}

/// Takes "key =" off the front of the line.
std::string TakeKey(std::string_view& line)
{
    const size_t equals = FindOutsideQuotes(line, '=');
    std::string key = Unquoted(line.substr(0, equals));
    line.remove_prefix(equals == kNone ? line.size() : equals + 1);
    return key;
}

} // namespace

std::optional<MPathName> MInfDirectories::Find(std::string_view id) const
{
    if (id == "10")
        return windows;
    return id == "11" ? std::optional(system) : std::nullopt;
}

int64_t MInfLine::Number(size_t index) const
{
    const std::string text = ToLower(Field(index));
    return (text.starts_with("0x") ? ParseInt(text.substr(2), 16) : ParseInt(text)).value_or(0);
}

MInfFile::MInfFile(std::string_view storedBytes, MInfDirectories directories)
    : m_text(MProfileFile::FromText(storedBytes))
    , m_directories(std::move(directories))
{
    for (const std::string& line : GetLines("Strings")) {
        std::string_view rest = line;
        const std::string name = ToLower(TakeKey(rest));
        m_strings.emplace(name, Unquoted(rest));
    }
}

std::vector<std::string> MInfFile::GetLines(std::string_view section) const
{
    std::vector<std::string> lines;
    bool continued = false;
    for (const std::string& stored : m_text.GetLines(section)) {
        const std::string_view line =
            Trimmed(std::string_view(stored).substr(0, FindOutsideQuotes(stored, ';')));
        if (!continued)
            lines.emplace_back();
        continued = line.ends_with('\\');
        lines.back() += line.substr(0, line.size() - continued);
    }
    return lines;
}

std::optional<std::vector<MInfLine>> MInfFile::ReadEntries(std::string_view section) const
{
    return Read(section, true);
}

std::optional<std::vector<MInfLine>> MInfFile::ReadRows(std::string_view section) const
{
    return Read(section, false);
}

std::optional<std::vector<MInfLine>> MInfFile::Read(std::string_view section, bool hasKeys) const
{
    std::vector<MInfLine> lines;
    for (const std::string& text : GetLines(section)) {
        std::string_view rest = text;
        MInfLine& line = lines.emplace_back();
        if (hasKeys)
            line.key = TakeKey(rest);
        while (!rest.empty()) {
            const size_t comma = FindOutsideQuotes(rest, ',');
            const auto field = Substitute(Unquoted(rest.substr(0, comma)));
            if (!field)
                return std::nullopt;
            line.fields.push_back(*field);
            rest.remove_prefix(comma == kNone ? rest.size() : comma + 1);
        }
    }
    return lines;
}

std::optional<std::string> MInfFile::Substitute(std::string_view field) const
{
    std::string text;
    for (;;) {
        const size_t open = field.find('%');
        const size_t close = open == kNone ? kNone : field.find('%', open + 1);
        if (close == kNone)
            return text.append(field);

        const std::string_view name = field.substr(open + 1, close - open - 1);
        text += field.substr(0, open);
        if (name.empty())
            text += '%';
        else if (const auto string = m_strings.find(ToLower(name)); string != m_strings.end())
            text += string->second;
        else if (const auto directory = m_directories.Find(name))
            text += directory->GetDirectory(false);
        else if (ParseInt(name))
            return std::nullopt;
        else
            text += field.substr(open, close - open + 1);
        field.remove_prefix(close + 1);
    }
}
