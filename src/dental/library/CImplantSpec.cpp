/*
 * Converts a library entry to and from a line of text, a profile key and a binary stream. GetText
 * and Parse are counterparts: ToField adds quotes exactly where TakeField would otherwise split or
 * alter a field. The kind supplies the section and how many of the three number slots are in use.
 */
#include "dental/library/CImplantSpec.h"

#include "core/geometry/Vec.h"
#include "core/io/MFileStream.h"
#include "platform/MProfileFile.h"

namespace {

constexpr size_t kFirstNumberField = 2;

// An empty text matches everything, so matching is not transitive: "" matches both "A" and "B",
// which do not match each other.
bool TextsMatch(const MText& a, const MText& b)
{
    return a.empty() || b.empty() || a == b;
}

void SkipTo(std::string_view& text, size_t position)
{
    // A failed search yields npos, which the minimum turns into skipping all that is left.
    text.remove_prefix(std::min(position, text.size()));
}

/// Leaves the text at the comma behind the field.
std::string_view TakeField(std::string_view& text)
{
    SkipTo(text, text.find_first_not_of(' '));
    const bool quoted = text.starts_with('"');
    text.remove_prefix(quoted ? 1 : 0);
    // A comma between quotes belongs to the field. If the closing quote is missing, the field runs
    // to the end of the text.
    const size_t end = text.find(quoted ? '"' : ',');
    const std::string_view field = text.substr(0, end);
    SkipTo(text, text.find(',', end));
    // Trailing blanks are cut only where an end was found; a field of nothing but blanks becomes
    // empty, as npos + 1 is 0.
    return end == std::string_view::npos ? field : field.substr(0, field.find_last_not_of(' ') + 1);
}

/// In quotes where the bare text would not read back as one field.
std::string ToField(std::string text, bool isFirst)
{
    // An empty brand needs quotes: in ", Standard" Parse would drop the comma without counting a
    // field and take "Standard" as the brand. An empty type is held by the blank behind its comma.
    const bool readsBack =
        text.empty() ? !isFirst : text.find(',') == std::string::npos && text[0] != '"' && text[0] != ' ';
    if (readsBack)
        return text;
    // The format has no way to put a quote between quotes.
    std::ranges::replace(text, '"', '\'');
    return '"' + text + '"';
}

} // namespace

CImplantSpec::CImplantSpec(const Kind& kind, MText brand, MText type, Numbers numbers)
    : m_kind(&kind)
    , m_brand(std::move(brand))
    , m_type(std::move(type))
    , m_numbers(numbers)
{
}

bool CImplantSpec::Matches(const CImplantSpec& other) const
{
    // Numbers must be exactly equal, unused slots included.
    return m_numbers == other.m_numbers && TextsMatch(m_brand, other.m_brand)
           && TextsMatch(m_type, other.m_type);
}

std::string CImplantSpec::GetText() const
{
    std::string text = ToField(m_brand, true) + ", " + ToField(m_type, false);
    // Rounds to two decimals, so finer differences are lost in a library file.
    for (const float number : GetNumbers())
        text += Sprintf(", %.02f", number);
    return text;
}

bool CImplantSpec::Parse(std::string_view text)
{
    if (text.empty())
        return false;
    // Each pass removes a comma or takes a field, so the loop ends. `Branemark, "A, B", 3.75`
    // gives field 0 Branemark, field 1 `A, B` and field 2 the first number.
    for (size_t index = 0; !text.empty();) {
        if (text.front() == ',')
            text.remove_prefix(1);
        else
            SetField(index++, TakeField(text));
    }
    return true;
}

void CImplantSpec::SetField(size_t index, std::string_view text)
{
    if (index < kFirstNumberField) {
        (index == 0 ? m_brand : m_type) = text;
    } else if (index - kFirstNumberField < m_kind->numberCount) {
        // A number that float cannot hold becomes 0 rather than reaching the cast.
        const double number = LeadingDouble(text);
        m_numbers[index - kFirstNumberField] =
            std::abs(number) <= kLargestFloat ? static_cast<float>(number) : 0;
    }
}

void CImplantSpec::WriteProfile(std::string_view key, MProfileFile& file) const
{
    file.Set(m_kind->section, key, GetText());
}

bool CImplantSpec::ReadProfile(std::string_view key, const MProfileFile& file)
{
    return Parse(file.GetString(m_kind->section, key));
}

bool CImplantSpec::WriteTo(MFileStream& stream) const
{
    return stream.WriteValues(m_brand, m_type) && stream.WriteArray(GetNumbers());
}

bool CImplantSpec::ReadFrom(MFileStream& stream)
{
    // The order must follow WriteTo. After a failure, fields already read may have changed, so the
    // entry should not be used.
    return stream.ReadValues(m_brand, m_type)
           && stream.ReadArray(std::span(m_numbers).first(m_kind->numberCount))
           && std::ranges::all_of(m_numbers, [](float number) { return std::isfinite(number); });
}
