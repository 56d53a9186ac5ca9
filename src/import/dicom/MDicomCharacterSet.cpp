#include "import/dicom/MDicomCharacterSet.h"

#include "core/text/Format.h"
#include "platform/TextEncoding.h"

#include <algorithm>
#include <optional>

namespace {

constexpr char kEscape = '\x1B';
constexpr unsigned char kUpperHalf = 0x80;
/// The graphic characters of a 94-character set, as the bytes below 0x80 hold them.
constexpr unsigned char kFirstGraphic = 0x21;
constexpr unsigned char kLastGraphic = 0x7E;

/// A graphic character set that an escape sequence puts in G0 (the bytes below 0x80) or G1 (from 0x80 on).
/// Its bytes reach the converter in the form of an 8-bit encoding that holds the set: G0 bytes of a two-byte
/// set with their top bit set, behind `prefix`.
struct CodeSet {
    std::string_view escape;
    bool isG1 = false;
    int width = 1;
    /// The converter's encoding; empty for ASCII, which needs none.
    std::string_view encoding;
    std::string_view prefix;
};

constexpr CodeSet kCodeSets[] = {
    {"\x1B(B"},
    // JIS X 0201 romaji: ASCII but for its yen sign at the byte of "\", which only separates values.
    {"\x1B(J"},
    {"\x1B)I", true, 1, "SHIFT_JIS"},
    {"\x1B$B", false, 2, "EUC-JP"},
    {"\x1B$(D", false, 2, "EUC-JP", "\x8F"},
    {"\x1B$)C", true, 2, "EUC-KR"},
    {"\x1B$)A", true, 2, "GB2312"},
    {"\x1B-A", true, 1, "ISO-8859-1"},
    {"\x1B-B", true, 1, "ISO-8859-2"},
    {"\x1B-C", true, 1, "ISO-8859-3"},
    {"\x1B-D", true, 1, "ISO-8859-4"},
    {"\x1B-F", true, 1, "ISO-8859-7"},
    {"\x1B-G", true, 1, "ISO-8859-6"},
    {"\x1B-H", true, 1, "ISO-8859-8"},
    {"\x1B-L", true, 1, "ISO-8859-5"},
    {"\x1B-M", true, 1, "ISO-8859-9"},
    {"\x1B-T", true, 1, "TIS-620"},
};

constexpr int kAscii = 0;
constexpr std::string_view kToAscii = "\x1B(B";

/// A defined term of the Specific Character Set, written without blanks, underscores or hyphens, with the
/// escape sequences of the sets that it puts in G0 and G1, or the encoding of a set that stands alone.
struct Term {
    std::string_view name;
    std::string_view g0 = kToAscii;
    std::string_view g1;
    std::string_view wholeEncoding;
};

constexpr Term kTerms[] = {
    {"ISOIR6"},
    {"ISO2022IR6"},
    {"ISOIR13", "\x1B(J", "\x1B)I"},
    {"ISO2022IR13", "\x1B(J", "\x1B)I"},
    // The two-byte sets of G0 come in by escape sequences only, as ASCII must be there to delimit.
    {"ISO2022IR87"},
    {"ISO2022IR159"},
    {"ISO2022IR149", kToAscii, "\x1B$)C"},
    {"ISO2022IR58", kToAscii, "\x1B$)A"},
    {"ISOIR100", kToAscii, "\x1B-A"},
    {"ISO2022IR100", kToAscii, "\x1B-A"},
    {"ISOIR101", kToAscii, "\x1B-B"},
    {"ISO2022IR101", kToAscii, "\x1B-B"},
    {"ISOIR109", kToAscii, "\x1B-C"},
    {"ISO2022IR109", kToAscii, "\x1B-C"},
    {"ISOIR110", kToAscii, "\x1B-D"},
    {"ISO2022IR110", kToAscii, "\x1B-D"},
    {"ISOIR126", kToAscii, "\x1B-F"},
    {"ISO2022IR126", kToAscii, "\x1B-F"},
    {"ISOIR127", kToAscii, "\x1B-G"},
    {"ISO2022IR127", kToAscii, "\x1B-G"},
    {"ISOIR138", kToAscii, "\x1B-H"},
    {"ISO2022IR138", kToAscii, "\x1B-H"},
    {"ISOIR144", kToAscii, "\x1B-L"},
    {"ISO2022IR144", kToAscii, "\x1B-L"},
    {"ISOIR148", kToAscii, "\x1B-M"},
    {"ISO2022IR148", kToAscii, "\x1B-M"},
    {"ISOIR166", kToAscii, "\x1B-T"},
    {"ISO2022IR166", kToAscii, "\x1B-T"},
    {"ISOIR192", {}, {}, "UTF-8"},
    {"GB18030", {}, {}, "GB18030"},
    // A subset of GB18030, which reads it alike.
    {"GBK", {}, {}, "GB18030"},
};

/// Writers spell the terms in several ways: "ISO_IR 100", "ISO IR 100", "iso-ir-100".
const Term* FindTerm(std::string_view text)
{
    std::string name;
    for (const char c : Trimmed(text)) {
        if (c != ' ' && c != '_' && c != '-')
            name += c;
    }
    name = ToUpper(name);
    const auto found = std::find_if(std::begin(kTerms), std::end(kTerms),
                                    [&](const Term& term) { return term.name == name; });
    return found == std::end(kTerms) ? nullptr : &*found;
}

/// The code set whose escape sequence starts `bytes`.
std::optional<int> FindEscape(std::string_view bytes)
{
    for (int index = 0; index < static_cast<int>(std::size(kCodeSets)); ++index) {
        if (bytes.starts_with(kCodeSets[index].escape))
            return index;
    }
    return std::nullopt;
}

/// Strips the padding of a stored value: from its first zero byte on, and white space at its end.
std::string_view WithoutPadding(std::string_view bytes)
{
    bytes = bytes.substr(0, bytes.find('\0'));
    const size_t end = bytes.find_last_not_of(kWhiteSpace);
    return bytes.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

/// Collects the bytes of one code set at a time and decodes them when the set changes.
class Runs {
public:
    /// `set` is an index into the code sets, or -1 for bytes that no set of the value holds.
    void Add(int set, std::string_view bytes, std::string_view converted)
    {
        if (set != m_set)
            Flush();
        m_set = set;
        m_bytes += bytes;
        m_converted += converted;
    }

    std::string Take()
    {
        Flush();
        return std::move(m_text);
    }

private:
    void Flush()
    {
        if (m_bytes.empty())
            return;
        std::optional<std::string> text;
        if (m_set >= 0 && kCodeSets[m_set].encoding.empty())
            text = m_converted;
        else if (m_set >= 0)
            text = ConvertToUtf8(m_converted, std::string(kCodeSets[m_set].encoding));
        m_text += text ? *text : DecodeStoredText(m_bytes);
        m_bytes.clear();
        m_converted.clear();
    }

    int m_set = -1;
    std::string m_bytes;
    std::string m_converted;
    std::string m_text;
};

bool IsGraphic(unsigned char byte)
{
    return byte >= kFirstGraphic && byte <= kLastGraphic;
}

/// The bytes of the character at the start of `bytes` in the form that the converter of `set` takes; nothing
/// when they are no character of it.
std::optional<std::string> Convert(int set, std::string_view bytes)
{
    if (set < 0 || bytes.size() < static_cast<size_t>(kCodeSets[set].width))
        return std::nullopt;
    const std::string_view character = bytes.substr(0, static_cast<size_t>(kCodeSets[set].width));
    if (kCodeSets[set].isG1) {
        const bool inHalf = std::all_of(character.begin(), character.end(),
                                        [](char c) { return static_cast<unsigned char>(c) >= kUpperHalf; });
        return inHalf ? std::optional(std::string(character)) : std::nullopt;
    }
    std::string converted(kCodeSets[set].prefix);
    for (const char c : character) {
        if (!IsGraphic(static_cast<unsigned char>(c)))
            return std::nullopt;
        converted += static_cast<char>(static_cast<unsigned char>(c) | kUpperHalf);
    }
    return converted;
}

} // namespace

MDicomCharacterSet::MDicomCharacterSet(std::string_view terms)
{
    const std::vector<std::string_view> values = Split(terms.substr(0, terms.find('\0')), '\\');
    const Term* first = values.empty() || Trimmed(values[0]).empty() ? &kTerms[0] : FindTerm(values[0]);
    if (first == nullptr)
        return;
    if (!first->wholeEncoding.empty()) {
        // No other term may follow a set that stands alone.
        m_mode = Mode::Whole;
        m_encoding = first->wholeEncoding;
        return;
    }
    if (values.size() < 2 && first == &kTerms[0])
        return;
    m_mode = Mode::CodeExtensions;
    m_initialG0 = FindEscape(first->g0).value_or(kAscii);
    m_initialG1 = first->g1.empty() ? -1 : FindEscape(first->g1).value_or(-1);
}

std::string MDicomCharacterSet::DecodeText(std::string_view bytes) const
{
    return Decode(WithoutPadding(bytes), "\\\r\n\t\f");
}

std::string MDicomCharacterSet::DecodePersonName(std::string_view bytes) const
{
    // Empty groups at the end stay: a name is stored as the scanner wrote it, so that importing the same
    // series again gives the same name.
    return Decode(WithoutPadding(bytes), "\\\r\n\t\f^=");
}

std::string MDicomCharacterSet::Decode(std::string_view bytes, std::string_view delimiters) const
{
    if (m_mode == Mode::OutsideText)
        return DecodeStoredText(bytes);
    if (m_mode == Mode::Whole) {
        const std::optional<std::string> text = ConvertToUtf8(bytes, m_encoding);
        return text ? *text : DecodeStoredText(bytes);
    }

    int g0 = m_initialG0;
    int g1 = m_initialG1;
    Runs decoded;
    for (size_t at = 0; at < bytes.size();) {
        const std::string_view rest = bytes.substr(at);
        const auto byte = static_cast<unsigned char>(rest[0]);
        if (byte == kEscape) {
            if (const std::optional<int> set = FindEscape(rest)) {
                (kCodeSets[*set].isG1 ? g1 : g0) = *set;
                at += kCodeSets[*set].escape.size();
                continue;
            }
        }
        const int set = byte < kUpperHalf ? g0 : g1;
        const int width = set < 0 ? 1 : kCodeSets[set].width;
        if (byte < kUpperHalf && (width == 1 || !IsGraphic(byte))) {
            // A character of a single-byte G0, or a space or a control among two-byte ones. A delimiter
            // returns to the sets that the value started in.
            if (delimiters.find(rest[0]) != std::string_view::npos) {
                g0 = m_initialG0;
                g1 = m_initialG1;
            }
            decoded.Add(width == 1 ? set : kAscii, rest.substr(0, 1), rest.substr(0, 1));
            ++at;
        } else if (const std::optional<std::string> converted = Convert(set, rest)) {
            decoded.Add(set, rest.substr(0, static_cast<size_t>(width)), *converted);
            at += static_cast<size_t>(width);
        } else {
            decoded.Add(-1, rest.substr(0, 1), {});
            ++at;
        }
    }
    return decoded.Take();
}
