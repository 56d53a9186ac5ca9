/*
 * Converts between a text header and a row of typed values. The descriptors fix two parallel
 * vectors, so one index finds both a field's name and its value. HeaderScanner takes the text from
 * the stream one character at a time, and MTypedValue turns each piece into a value. ReadText()
 * matches lines by name in whatever order they come, while ReadValues() relies on the order of the
 * fields alone.
 */
#include "core/io/MTypedFieldList.h"

#include "core/io/MFileStream.h"

#include <cstdio>

namespace {

/// In the order of FieldType.
constexpr std::string_view kTypeWords[] = {"undef", "ubyte", "byte",  "ushort", "short",
                                           "ulong", "long",  "float", "string", "strl"};
/// A header states its size in 16 bits.
constexpr int64_t kLongestHeader = 0x10000;

// The position of the matching word in the table becomes the type: "ushort : WIDTH" matches entry
// 3.
MTypedValue MakeValue(const char* descriptor)
{
    const std::string_view text = descriptor;
    const auto word = std::find_if(std::begin(kTypeWords), std::end(kTypeWords),
                                   [&](std::string_view typeWord) { return text.starts_with(typeWord); });
    if (word == std::end(kTypeWords)) {
        std::printf("incorrect definition for options : %s\n", descriptor);
        // An unknown word still yields a value, which keeps m_values as long as m_names.
        return MTypedValue(FieldType::Undef);
    }

    const auto type = static_cast<FieldType>(word - std::begin(kTypeWords));
    std::vector<std::string> options;
    if (type == FieldType::OptionList) {
        // For "strl 3 LOW MID HIGH : QUALITY" this is the part between "strl" and the colon. The
        // count limits how many words become options; without a readable count there are none.
        std::string_view list = text.substr(word->size(), text.find(':') - word->size());
        const int64_t count = TakeInt(list).value_or(0);
        for (const std::string_view option : Split(list, ' ')) {
            if (!option.empty() && std::ssize(options) < count)
                options.emplace_back(option);
        }
    }
    return MTypedValue(type, std::move(options));
}

/// Reads a header's text word by word. The text ends with the stream or at a zero byte.
class HeaderScanner {
public:
    explicit HeaderScanner(MFileStream& stream)
        : m_stream(stream)
    {
        // Reads one character ahead, so m_next holds the next character not yet taken.
        Advance();
    }

    // Empty at the end of the text, which both readers take as their sign to stop.
    std::string TakeWord()
    {
        SkipAll(kWhiteSpace);
        return TakeUntil(kWhiteSpace);
    }

    std::string TakeRestOfLine()
    {
        // Line breaks are not skipped, so a field without a value gives an empty text and not the
        // following line.
        SkipAll(" \t");
        return TakeUntil("\r\n");
    }

private:
    // The end is shown as a zero byte in m_next, whether the stream fails or 65536 characters have
    // been read.
    void Advance()
    {
        if (++m_count > kLongestHeader || !m_stream.ReadValues(m_next))
            m_next = '\0';
    }

    void SkipAll(std::string_view characters)
    {
        while (characters.find(m_next) != std::string_view::npos)
            Advance();
    }

    std::string TakeUntil(std::string_view delimiters)
    {
        std::string text;
        // A zero byte is not stepped over, so later calls stop at it as well.
        for (; m_next != '\0' && delimiters.find(m_next) == std::string_view::npos; Advance())
            text += m_next;
        return text;
    }

    MFileStream& m_stream;
    char m_next = '\0';
    int64_t m_count = 0;
};

} // namespace

MTypedFieldList::MTypedFieldList(FieldDescriptors descriptors)
{
    for (const char* descriptor : descriptors) {
        const std::string_view text = descriptor;
        // The name is what follows the first colon; without a colon, npos + 1 wraps to 0 and the
        // whole text is the name.
        m_names.emplace_back(Trimmed(text.substr(text.find(':') + 1)));
        m_values.push_back(MakeValue(descriptor));
    }
}

// Gives the number of fields for an unknown name. The operators' at() then throws, and ReadText()
// skips the line.
size_t MTypedFieldList::IndexOf(std::string_view name) const
{
    return static_cast<size_t>(std::find(m_names.begin(), m_names.end(), name) - m_names.begin());
}

void MTypedFieldList::ClearValues()
{
    for (MTypedValue& value : m_values)
        value.Clear();
}

std::string MTypedFieldList::GetText(std::string_view endMarker) const
{
    std::string text;
    for (size_t field = 0; field < m_values.size(); ++field) {
        // Fields without a value get no line. A ushort of 512 is written as "WIDTH", a tab, "
        // 512" and a line break.
        if (m_values[field].HasValue())
            text += m_names[field] + "\t" + m_values[field].ToText() + "\r\n";
    }
    return endMarker.empty() ? text : text.append(endMarker).append("\r\n");
}

bool MTypedFieldList::WriteText(MFileStream& stream, std::string_view endMarker) const
{
    return stream.WriteString(GetText(endMarker));
}

// Fields without a line keep their old values, so a caller that wants none left over clears them
// first. Where a name comes twice, the later line wins.
void MTypedFieldList::ReadText(MFileStream& stream, std::string_view endMarker)
{
    const int64_t start = stream.Tell();
    HeaderScanner scanner(stream);
    std::vector<bool> met(m_values.size());
    // Stops once every field has been met, even ahead of the end marker.
    while (std::find(met.begin(), met.end(), false) != met.end()) {
        const std::string name = scanner.TakeWord();
        // A word longer than any text value is taken as a sign that this is no header.
        if (name.empty() || name == endMarker || name.size() > MTypedValue::kLongestText)
            break;
        const std::string value = scanner.TakeRestOfLine();
        if (const size_t field = IndexOf(name); field < m_values.size()) {
            m_values[field].FromText(value);
            met[field] = true;
        }
    }
    stream.Seek(start);
}

// On false, the fields before the gap already have their new values. The stream is not put back:
// it stands behind the character that ended the last word.
bool MTypedFieldList::ReadValues(MFileStream& stream)
{
    HeaderScanner scanner(stream);
    for (MTypedValue& value : m_values) {
        const std::string word = scanner.TakeWord();
        if (word.empty())
            return false;
        value.FromText(word);
    }
    return true;
}
