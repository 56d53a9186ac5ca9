/*
 * Builds, edits, stores and tokenizes UTF-8 text. Numbers become text through a table of default
 * formats that the whole program shares, so changing an entry affects later conversions
 * everywhere. The editing methods work in place on the string itself, some counting characters and
 * others bytes. The stream methods convert to and from the stored encoding, while the profile
 * methods pass the text on as it is.
 */
#include "core/text/MText.h"

#include "core/io/MFileStream.h"
#include "platform/MProfileFile.h"

#include <array>
#include <limits>

namespace {

constexpr size_t kLongestDefaultFormat = 11;
constexpr size_t kLongestStoredText = std::numeric_limits<uint16_t>::max();

// The formats stand in the order of NumberKind, which is the index; a new kind needs its entry at
// the same place. A value outside the table makes at() throw.
std::string& DefaultFormat(MText::NumberKind kind)
{
    static std::array<std::string, 8> formats = {"%d", "%ld", "%lu", "%d", "%u", "%f", "%f", "%s"};
    return formats.at(static_cast<size_t>(kind));
}

template <class Number>
std::string FormatNumber(MText::NumberKind kind, Number value)
{
    // The format is only known at run time, so the compiler cannot check it: whoever sets one must
    // match the type of the value.
    return Sprintf(DefaultFormat(kind).c_str(), value);
}

} // namespace

MText::MText(int value)
    : MText(FormatNumber(NumberKind::Int, value))
{
}

MText::MText(long value)
    : MText(FormatNumber(NumberKind::Long, value))
{
}

MText::MText(unsigned long value)
    : MText(FormatNumber(NumberKind::UnsignedLong, value))
{
}

MText::MText(unsigned short value)
    : MText(FormatNumber(NumberKind::UnsignedShort, value))
{
}

MText::MText(float value)
    : MText(FormatNumber(NumberKind::Float, value))
{
}

MText::MText(double value)
    : MText(FormatNumber(NumberKind::Double, value))
{
}

void MText::SetDefaultFormat(NumberKind kind, std::string_view format)
{
    DefaultFormat(kind) = format.substr(0, kLongestDefaultFormat);
}

const std::string& MText::GetDefaultFormat(NumberKind kind)
{
    return DefaultFormat(kind);
}

void MText::Format(const char* format, ...)
{
    M_FORMAT_ARGUMENTS(text, format);
    // The result is complete before the old text is replaced, so an argument may point into this
    // very text.
    assign(text);
}

void MText::FormatV(const char* format, va_list arguments)
{
    assign(VSprintf(format, arguments));
}

void MText::MakeUpper()
{
    assign(ToUpper(*this));
}

void MText::MakeLower()
{
    assign(ToLower(*this));
}

void MText::Truncate(size_t count)
{
    resize(FirstCharacters(*this, count).size());
}

void MText::Extract(int first, int last)
{
    first = std::max(first, 0);
    // With "abcdef", -2..2 becomes 0..2 and keeps "abc". For an empty text last becomes -1, which
    // gives the empty result below.
    last = std::min(last, static_cast<int>(size()) - 1);
    assign(last < first ? std::string() : substr(first, last - first + 1));
}

void MText::Trim(bool leading, bool trailing)
{
    // In a text of blanks alone the search gives npos, and npos + 1 wraps to 0, so everything is
    // erased.
    if (trailing)
        erase(find_last_not_of(kWhiteSpace) + 1);
    if (leading)
        erase(0, find_first_not_of(kWhiteSpace));
}

bool MText::ReplaceFirst(std::string_view pattern, std::string_view replacement)
{
    // An empty text never matches, not even an empty pattern, which in other texts is found at 0
    // and inserts the replacement there.
    const size_t start = empty() ? npos : find(pattern);
    if (start != npos)
        replace(start, pattern.size(), replacement);
    return start != npos;
}

void MText::SetAbbreviatedPath(std::string_view path, size_t maximum, bool isDirectory)
{
    constexpr std::string_view kEllipsis = "/...";
    if (CountCharacters(path) <= maximum) {
        assign(path);
        return;
    }

    const MPathName parts(std::string(path), isDirectory);
    const std::string directory = parts.GetDirectory();
    const size_t fixedLength = kEllipsis.size() + CountCharacters(parts.GetFileName());
    size_t tail = directory.find('/');
    // Drops one upper folder at a time until the rest fits. With a maximum of 20 and a name of 8
    // characters, 12 are fixed and 8 remain for the folders.
    while (tail != npos && fixedLength + CountCharacters(directory.substr(tail)) > maximum)
        tail = directory.find('/', tail + 1);

    // When even the ellipsis and the name are too long, the loop has run to npos and the name
    // stands alone, uncut, even if it exceeds the maximum.
    assign(fixedLength <= maximum ? kEllipsis : "");
    append(tail == npos ? "" : directory.substr(tail));
    append(parts.GetFileName());
}

bool MText::WriteTo(MFileStream& stream) const
{
    std::string bytes = EncodeStoredText(*this);
    if (bytes.size() > kLongestStoredText) {
        // The last character may have been cut in two.
        bytes.resize(kLongestStoredText + 1);
        // Dropping the last character of 65536 bytes leaves at most 65535, the most that the
        // 16-bit length can tell.
        bytes.resize(std::min(FirstCharacters(bytes, CountCharacters(bytes) - 1).size(), kLongestStoredText));
    }
    return stream.WriteValues(static_cast<uint16_t>(bytes.size())) && stream.WriteString(bytes);
}

bool MText::ReadFrom(MFileStream& stream)
{
    uint16_t length = 0;
    std::string bytes;
    const bool read = stream.ReadValues(length) && stream.ReadString(bytes, length);
    // The text is replaced even when reading fails. Going through c_str() ends it at the first
    // null byte.
    assign(DecodeStoredText(bytes.c_str()));
    return read;
}

bool MText::WriteProfile(const MPathName& file, std::string_view section, std::string_view key) const
{
    MProfileFile profile(file.GetFullPath());
    profile.Set(section, key, *this);
    return profile.Save();
}

bool MText::ReadProfile(const MPathName& file, std::string_view section, std::string_view key)
{
    assign(MProfileFile(file.GetFullPath()).GetString(section, key));
    return !empty();
}

std::optional<std::string_view> MTextTokenizer::NextToken(std::string_view delimiters, std::string_view skip)
{
    if (m_cursor >= m_text.size())
        return std::nullopt;
    const size_t start = std::min(m_text.find_first_not_of(skip, m_cursor), m_text.size());
    // The cursor stops on the delimiter, so the next call must name it in `skip` to get past it.
    // For "a," with "," as both, the tokens are "a", an empty one, then nothing.
    m_cursor = std::min(m_text.find_first_of(delimiters, start), m_text.size());
    return m_text.substr(start, m_cursor - start);
}
