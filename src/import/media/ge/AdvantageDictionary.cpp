/*
 * Turns a tab-separated text dictionary into byte offsets and reads big-endian fields of a record
 * through them. ParseAdvantageDictionary splits the text into entries, MakeAdvantageLayout keeps
 * the known fields and resolves their parents, and MAdvantageRecord fetches values by field. A
 * field that the dictionary lacks or that does not fit into the record reads as empty text or 0,
 * so callers cannot tell it from a stored zero.
 */
#include "import/media/ge/AdvantageDictionary.h"

#include "core/io/MByteOrder.h"
#include "core/text/Format.h"
#include "platform/TextEncoding.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr MByteOrder kBigEndian{.file = MByteOrder::kBigEndian};
constexpr size_t kLongestName = 15;

// The position of a name is its index in the layout's offsets, and Bytes uses the AdvantageField
// value as the same index. The order must therefore match that enumeration.
constexpr std::array<std::string_view, kAdvantageFieldCount> kFieldNames = {
    "ex_typ",      "Revision", "DSFileName", "DSSize", "patname",   "hospname",  "imatrix_X", "imatrix_Y",
    "scanspacing", "slthick",  "gantilt",    "loc",    "pixsize_X", "pixsize_Y", "loc_ras",   "se_desc",
};

/// Reads the next field of a line: leading tabs are skipped, and the field ends at a tab or a line feed.
/// The text moves on to the separator.
std::string_view TakeField(std::string_view& line)
{
    // A run of tabs counts as one separator, so "a\t\tb" gives "a" and then "b", with no empty
    // field between. At the end of the line the result is empty.
    line.remove_prefix(std::min(line.find_first_not_of('\t'), line.size()));
    const size_t end = std::min(line.find_first_of("\t\n"), line.size());
    const std::string_view field = line.substr(0, end);
    line.remove_prefix(end);
    return field;
}

} // namespace

std::vector<MAdvantageDictionaryEntry> ParseAdvantageDictionary(std::span<const uint8_t> bytes)
{
    // The first line may hold binary fields, zeros among them; the text proper ends at its first zero.
    const auto firstLineEnd = std::find(bytes.begin(), bytes.end(), '\n');
    const auto* start = reinterpret_cast<const char*>(bytes.data()) + (firstLineEnd - bytes.begin());
    // Without a line feed there is no text after the first line, and the result is an empty list.
    const size_t rest = firstLineEnd == bytes.end() ? 0 : static_cast<size_t>(bytes.end() - firstLineEnd) - 1;
    std::string_view text(start + (rest > 0 ? 1 : 0), strnlen(start + (rest > 0 ? 1 : 0), rest));

    std::vector<MAdvantageDictionaryEntry> entries;
    while (!text.empty()) {
        const size_t lineEnd = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, lineEnd);
        text.remove_prefix(std::min(lineEnd + 1, text.size()));
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.empty())
            continue;
        const std::string_view name = TakeField(line);
        const std::string_view offset = TakeField(line);
        // The third and fourth fields are taken only to reach the parent in the fifth. A line that
        // ends earlier gives an empty parent.
        TakeField(line);
        TakeField(line);
        const std::string_view parent = TakeField(line);
        // Names and parents are cut to the same length, so that a long parent name still matches
        // its entry.
        entries.push_back({.name = std::string(name.substr(0, kLongestName)),
                           .parent = std::string(parent.substr(0, kLongestName)),
                           .offset = LeadingInt(offset)});
    }
    return entries;
}

MAdvantageFieldLayout MakeAdvantageLayout(const std::vector<MAdvantageDictionaryEntry>& entries)
{
    MAdvantageFieldLayout layout;
    // An offset of 12 under a parent at 100 gives 112. Only the direct parent's own offset is
    // added, and a field whose parent is not listed is skipped. If a field name occurs twice, the
    // later usable entry wins.
    for (const MAdvantageDictionaryEntry& entry : entries) {
        const auto* name = std::find(kFieldNames.begin(), kFieldNames.end(), entry.name);
        if (name == kFieldNames.end())
            continue;
        int64_t parentOffset = 0;
        if (!entry.parent.empty()) {
            const auto parent = std::find_if(entries.begin(), entries.end(),
                                             [&](const auto& other) { return other.name == entry.parent; });
            if (parent == entries.end())
                continue;
            parentOffset = parent->offset;
        }
        layout.offsets[name - kFieldNames.begin()] = entry.offset + parentOffset;
    }
    return layout;
}

std::span<const uint8_t> MAdvantageRecord::Bytes(AdvantageField field, size_t size) const
{
    const std::optional<int64_t> offset = m_layout.offsets[static_cast<size_t>(field)];
    // Negative offsets are refused before the unsigned cast. In a 100-byte record, four bytes at
    // 98 would end at 102, so the result is empty.
    if (!offset || *offset < 0 || static_cast<uint64_t>(*offset) + size > m_record.size())
        return {};
    return m_record.subspan(static_cast<size_t>(*offset), size);
}

std::string MAdvantageRecord::Text(AdvantageField field, size_t size) const
{
    const std::span<const uint8_t> bytes = Bytes(field, size);
    const auto* start = reinterpret_cast<const char*>(bytes.data());
    // The text ends at its first zero or after `size` bytes. The empty case is tested first,
    // because `start` may then be null.
    return bytes.empty() ? std::string() : DecodeStoredText(std::string_view(start, strnlen(start, size)));
}

int16_t MAdvantageRecord::Short(AdvantageField field) const
{
    const std::span<const uint8_t> bytes = Bytes(field, sizeof(int16_t));
    return bytes.empty() ? 0 : kBigEndian.Load<int16_t>(bytes.data());
}

int32_t MAdvantageRecord::Long(AdvantageField field) const
{
    const std::span<const uint8_t> bytes = Bytes(field, sizeof(int32_t));
    return bytes.empty() ? 0 : kBigEndian.Load<int32_t>(bytes.data());
}

// Takes four bytes as a big-endian float, with the same 0 for a missing field as the integer
// readers.
float MAdvantageRecord::Float(AdvantageField field) const
{
    const std::span<const uint8_t> bytes = Bytes(field, sizeof(float));
    return bytes.empty() ? 0 : kBigEndian.Load<float>(bytes.data());
}
