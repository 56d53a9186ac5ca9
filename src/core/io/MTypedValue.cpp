/*
 * Keeps one header value together with its type, and converts it to and from the header's text.
 * Numbers of all types, and the index of a chosen option, are held in one double; strings have
 * their own member. A separate flag tells whether there is a value, and the getters return nothing
 * without it. Setters bring a number into the range of its type before storing it, and a call that
 * does not suit the type goes to FatalErrorf().
 */
#include "core/io/MTypedValue.h"

#include "core/feedback/Messages.h"
#include "core/geometry/Vec.h"
#include "core/text/Format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr std::string_view kUnsetText = "DEFAULT";

// Whole numbers pass through 64 bits and then wrap into their type: 300 as ubyte becomes 44, and
// -1 as ushort becomes 65535. Converting the double directly would be undefined outside the small
// type's range.
double ConvertTo(FieldType type, double value)
{
    const auto whole = TruncateTo<int64_t>(value);
    switch (type) {
    case FieldType::UByte:
        return static_cast<uint8_t>(whole);
    case FieldType::Byte:
        return static_cast<int8_t>(whole);
    case FieldType::UShort:
        return static_cast<uint16_t>(whole);
    case FieldType::Short:
        return static_cast<int16_t>(whole);
    case FieldType::Long:
        return static_cast<int32_t>(whole);
    case FieldType::Float:
        // Clamped because a double beyond the float range has no defined conversion.
        return static_cast<float>(std::clamp<double>(value, -kLargestFloat, kLargestFloat));
    default:
        return static_cast<uint32_t>(whole);
    }
}

/// A line break in a patient's name must not start a header line of its own.
std::string WithoutControlCharacters(std::string text)
{
    // The character is taken as unsigned, since the bytes of letters beyond ASCII could otherwise
    // be negative and pass for control characters.
    std::replace_if(
        text.begin(), text.end(), [](unsigned char c) { return c < ' ' || c == 0x7F; }, ' ');
    return text;
}

/// A float with three decimals, or with as many more as it takes to read back as the same float, so that
/// no size or position loses what its source gave.
std::string FloatText(double value)
{
    constexpr int kLeastDecimals = 3;
    // Beyond this the float is below a billionth of a millimetre.
    constexpr int kMostDecimals = 12;
    std::string text;
    for (int decimals = kLeastDecimals; decimals <= kMostDecimals; ++decimals) {
        text = Sprintf("%8.*f", decimals, value);
        // Compared as floats, as that is what GetFloat() returns. 0.5 is settled with "0.500",
        // while 0.1234 fails with three decimals and needs a fourth. If no attempt matches, the
        // twelve-decimal text is returned.
        if (static_cast<float>(LeadingDouble(text)) == static_cast<float>(value))
            break;
    }
    return text;
}

} // namespace

MTypedValue::MTypedValue(FieldType type, std::vector<std::string> options)
    : m_type(type)
    , m_options(std::move(options))
{
}

void MTypedValue::SetNumber(double value, const char* typeName)
{
    if (!IsNumber())
        FatalErrorf("ASSIGNING %s TO INCOMPATIBLE TYPE", typeName);
    m_number = ConvertTo(m_type, value);
    m_hasValue = true;
}

// For an option list the value is an index that wraps around at both ends. With three options, 4
// selects 1, and -1 selects 2, because adding the count lifts the negative remainder. Without
// options it is an ordinary number.
void MTypedValue::SetShort(int16_t value)
{
    if (m_options.empty())
        return SetNumber(value, "SHORT");
    // A signed count, so that a negative value keeps its sign in the remainder.
    const auto count = std::ssize(m_options);
    m_number = static_cast<double>((value % count + count) % count);
    m_hasValue = true;
}

void MTypedValue::SetString(std::string_view text)
{
    if (m_type != FieldType::String)
        FatalErrorf("ASSIGNING STRING TO INCOMPATIBLE TYPE");
    m_text = FirstCharacters(text, kLongestText);
    m_hasValue = true;
}

std::optional<double> MTypedValue::GetNumber(const char* typeName) const
{
    // The type is checked before the flag, so a wrong type is reported even while the value is
    // unset.
    if (!IsNumber())
        FatalErrorf("RETRIEVING %s FROM INCOMPATIBLE TYPE", typeName);
    return m_hasValue ? std::optional(m_number) : std::nullopt;
}

std::optional<int64_t> MTypedValue::GetWholeNumber(const char* typeName) const
{
    const auto value = GetNumber(typeName);
    return value ? std::optional(TruncateTo<int64_t>(*value)) : std::nullopt;
}

std::optional<uint8_t> MTypedValue::GetUByte() const
{
    if (m_type != FieldType::String)
        return GetInteger<uint8_t>("UBYTE");
    // A string gives its first byte. For an empty one that is the terminating zero, which
    // std::string guarantees.
    return m_hasValue ? std::optional(static_cast<uint8_t>(m_text[0])) : std::nullopt;
}

std::optional<int16_t> MTypedValue::GetShort() const
{
    if (m_type != FieldType::OptionList)
        return GetInteger<int16_t>("SHORT");
    // The option's index, as SetShort() stored it.
    return m_hasValue ? std::optional(static_cast<int16_t>(m_number)) : std::nullopt;
}

std::optional<float> MTypedValue::GetFloat() const
{
    const auto value = GetNumber("FLOAT");
    return value ? std::optional(static_cast<float>(*value)) : std::nullopt;
}

std::optional<std::string> MTypedValue::GetString() const
{
    if (m_type != FieldType::String)
        FatalErrorf("RETRIEVING STRING FROM INCOMPATIBLE TYPE");
    return m_hasValue ? std::optional(m_text) : std::nullopt;
}

std::string MTypedValue::ToText() const
{
    if (!m_hasValue)
        return std::string(kUnsetText);

    const auto whole = TruncateTo<long>(m_number);
    switch (m_type) {
    case FieldType::Undef:
        // Written in hexadecimal, and FromText() reads this type with the same base: 255 is "FF".
        return Sprintf("%lX", whole);
    case FieldType::UByte:
    case FieldType::Byte:
        return Sprintf("%3ld", whole);
    case FieldType::UShort:
    case FieldType::Short:
        // Five places hold every value up to 65535, so the text's length does not depend on the
        // number. MTypedHeaderFile measures its header before the size is known and needs this.
        return Sprintf("%5ld", whole);
    case FieldType::Float:
        return FloatText(m_number);
    case FieldType::String:
        return EncodeStoredText(WithoutControlCharacters(m_text));
    case FieldType::OptionList:
        return m_options.at(static_cast<size_t>(whole));
    default:
        return Sprintf("%ld", whole);
    }
}

// A number that cannot be read leaves the value and its flag as they were.
void MTypedValue::FromText(std::string_view storedText)
{
    constexpr int kHexadecimal = 16;
    constexpr int kDecimal = 10;

    if (storedText.starts_with(kUnsetText))
        return;
    if (m_type == FieldType::String) {
        SetString(DecodeStoredText(storedText));
    } else if (m_type == FieldType::OptionList) {
        const auto option = std::find(m_options.begin(), m_options.end(), Trimmed(storedText));
        // An unknown word keeps the index that was there.
        if (option != m_options.end())
            m_number = static_cast<double>(option - m_options.begin());
        // Without options the value stays unset, so ToText() does not look up an entry in an empty
        // list.
        m_hasValue = !m_options.empty();
    } else if (m_type == FieldType::Float) {
        if (const auto value = TakeDouble(storedText))
            SetDouble(*value);
    } else if (const auto value = TakeInt(storedText, m_type == FieldType::Undef ? kHexadecimal : kDecimal)) {
        SetDouble(static_cast<double>(*value));
    }
}

// Compares what would be written, not the distance: 1.0001 and 1.0004 both give "1.000" and are
// the same, while 0.0004 and 0.0006 give "0.000" and "0.001" and differ.
bool SameToThreeDecimals(double a, double b)
{
    // As printf writes "%.3f", read back, so that "-0.000" and "0.000" are one.
    const auto written = [](double value) {
        constexpr int kStoredDecimals = 3;
        // Enough for the largest double, which has 309 digits before the point, with sign, point
        // and decimals.
        std::array<char, 400> text{};
        const auto end = std::to_chars(text.data(), text.data() + text.size(), value,
                                       std::chars_format::fixed, kStoredDecimals)
                             .ptr;
        // A text that cannot be read back stays NaN, which equals nothing.
        double read = std::numeric_limits<double>::quiet_NaN();
        std::from_chars(text.data(), end, read);
        return read;
    };
    // Values of one three-decimal text lie less than a thousandth apart; most pairs are told apart here.
    constexpr double kFarApart = 0.0011;
    // The plain comparison also settles equal infinities, whose difference would be NaN.
    return a == b || (std::abs(a - b) < kFarApart && written(a) == written(b));
}
