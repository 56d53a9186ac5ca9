/*
 * Walks the elements of a DICOM stream in file order, keeps the short top-level values as raw
 * bytes, and stops at the pixel data, whose place it records without reading them. Read first
 * settles the encoding, from the meta group or the first bytes of a bare data set and then from
 * the transfer syntax, because ReadElement needs it to parse a header. The getters interpret the
 * kept bytes on demand and need no stream, so they have answers only after Read. ReadFragments
 * stands apart from this state: it takes the recorded pixel offset and joins what encapsulated
 * data hold there.
 */
#include "import/dicom/MDicomDataSet.h"

#include "import/dicom/MDicomCharacterSet.h"

#include <algorithm>
#include <array>

namespace {

// A value of this length is ended by a delimiter element, not by a byte count.
constexpr uint32_t kUndefinedLength = 0xFFFF'FFFF;
constexpr uint16_t kMetaGroup = 2;
constexpr uint16_t kItemGroup = 0xFFFE;
constexpr int kPreambleSize = 128;
// Undefined length is larger than this too, so one comparison in ReadValue sends both long and
// undefined values to SkipNested.
constexpr uint32_t kLongestKeptValue = 1024;
// Bounds the recursion of SkipNested, whose depth the file decides.
constexpr int kDeepestNesting = 64;

constexpr std::string_view kLongTypes[] = {"OB", "OD", "OF", "OL", "OV", "OW", "SQ",
                                           "SV", "UC", "UN", "UR", "UT", "UV"};

constexpr std::string_view kImplicitLittleEndian = "1.2.840.10008.1.2";
constexpr std::string_view kExplicitLittleEndian = "1.2.840.10008.1.2.1";
constexpr std::string_view kExplicitBigEndian = "1.2.840.10008.1.2.2";
constexpr std::string_view kJpegExtended = "1.2.840.10008.1.2.4.51";
constexpr std::string_view kJpegLossless = "1.2.840.10008.1.2.4.70";
/// A little-endian data set with big-endian pixels.
constexpr std::string_view kPrivateSyntax = "1.2.840.113619.5.2";
/// The storage class of the index of a medium.
constexpr std::string_view kDirectoryClass = "1.2.840.10008.1.3.10";
/// Data sets without file meta information begin with this group.
constexpr uint16_t kFirstBareGroup = 0x0008;

constexpr std::string_view kValueTypes[] = {
    "AE", "AS", "AT", "CS", "DA", "DS", "DT", "FD", "FL", "IS", "LO", "LT", "OB", "OD", "OF", "OL", "OV",
    "OW", "PN", "SH", "SL", "SQ", "SS", "ST", "SV", "TM", "UC", "UI", "UL", "UN", "UR", "US", "UT", "UV"};

// Leaves the stream right behind the magic, where the meta group starts. After a failure the
// position is of no use, which is why StartBareDataSet seeks to the start itself.
bool SeekBehindMagic(MFileStream& stream)
{
    for (const int offset : {0, kPreambleSize}) {
        std::array<char, 4> magic{};
        if (stream.Seek(offset) && stream.ReadArray(magic)
            && std::string_view(magic.data(), magic.size()) == "DICM")
            return true;
    }
    return false;
}

// The room is checked before the seek, so a length that runs past the end of the file fails here.
bool Skip(MFileStream& stream, uint32_t length)
{
    return stream.HasRoomFor(length, 1) && stream.Seek(length, SeekOrigin::Current);
}

bool IsLetter(uint8_t byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

} // namespace

MDicomDataSet::Status MDicomDataSet::Read(MFileStream& stream)
{
    *this = {};
    const bool hasMagic = SeekBehindMagic(stream);
    if (!hasMagic) {
        if (!StartBareDataSet(stream))
            return Status::NotDicom;
    } else if (!ReadMetaGroup(stream)) {
        return Status::NoPixelData;
    } else if (GetText(DicomTag::MediaStorageClass) == kDirectoryClass) {
        return Status::Directory;
    }
    // Has to run between the meta group and the loop: the meta group is read in its own encoding,
    // the elements after it in the one set here.
    if (!ApplyTransferSyntax())
        return Status::UnsupportedSyntax;

    while (const auto element = ReadElement(stream, m_encoding)) {
        // Noted before the value is read, so that Appears also knows sequences that are passed
        // over. Elements of the meta group are not noted.
        m_tags.insert(element->tag);
        if (element->tag == DicomTag::PixelData) {
            // The stream stands behind the element's header: at the first pixel, or at the first
            // item of encapsulated data, where ReadFragments begins.
            m_pixels.offset = stream.Tell();
            m_pixels.length = element->length;
            // Fragments in a file that claims native pixels would be read as noise.
            const bool encapsulated = element->length == kUndefinedLength;
            return encapsulated && !m_pixels.isJpeg ? Status::UnsupportedSyntax : Status::Read;
        }
        if (!ReadValue(stream, *element))
            break;
    }
    // Without the magic, only elements that run to the end make a data set; other formats may begin alike.
    return hasMagic || stream.GetRemaining() == 0 ? Status::NoPixelData : Status::NotDicom;
}

// Reads one element header and leaves the stream at its value. With an explicit type such as "US"
// the header takes 8 bytes, with a long one such as "OW" 12. Items and their delimiters carry no
// type in either encoding.
std::optional<MDicomDataSet::Element> MDicomDataSet::ReadElement(MFileStream& stream, Encoding encoding)
{
    // Set for each element, since a nested value of unknown type may have been read in another
    // byte order just before.
    stream.SetFileByteOrder(encoding.byteOrder);
    uint16_t group = 0;
    uint16_t number = 0;
    if (!stream.ReadValues(group, number))
        return std::nullopt;
    Element element{static_cast<DicomTag>(uint32_t{group} << 16 | number)};

    if (!encoding.implicit && group != kItemGroup) {
        std::array<char, 2> letters{};
        uint16_t shortLength = 0;
        if (!stream.ReadArray(letters) || !stream.ReadValues(shortLength))
            return std::nullopt;
        const std::string_view type(letters.data(), letters.size());
        // For a long type these 16 bits are the reserved bytes, and the 32-bit length read at the
        // end replaces them.
        element.length = shortLength;
        element.unknownType = type == "UN";
        if (!HasLongLength(type))
            return element;
    }
    return stream.ReadValues(element.length) ? std::optional(element) : std::nullopt;
}

bool MDicomDataSet::HasLongLength(std::string_view type)
{
    return std::find(std::begin(kLongTypes), std::end(kLongTypes), type) != std::end(kLongTypes);
}

// Passes over a value, whatever it holds. One of known length is skipped in a single step;
// otherwise its children are read until a delimiter, the same way for a sequence with its items
// and for an item with its elements. False when the data end before the delimiter or the nesting
// is too deep.
bool MDicomDataSet::SkipNested(MFileStream& stream, const Element& parent, Encoding encoding, int depth)
{
    if (parent.length != kUndefinedLength)
        return Skip(stream, parent.length);
    if (depth > kDeepestNesting)
        return false;
    // The contents of an unknown type of undefined length are implicit little-endian in any data
    // set. The encoding is a copy, so the change reaches the children but not the elements after
    // the parent.
    if (parent.unknownType)
        encoding = {.implicit = true};
    while (const auto element = ReadElement(stream, encoding)) {
        if (element->tag == DicomTag::ItemEnd || element->tag == DicomTag::SequenceEnd)
            return true;
        if (!SkipNested(stream, *element, encoding, depth + 1))
            break;
    }
    return false;
}

// A short sequence of known length is kept as raw bytes like any other value, without its elements
// becoming tags of their own. When a tag comes twice, the later value replaces the earlier.
bool MDicomDataSet::ReadValue(MFileStream& stream, const Element& element)
{
    if (element.length > kLongestKeptValue)
        return SkipNested(stream, element, m_encoding, 0);
    std::string& value = m_values[element.tag];
    value.resize(element.length);
    return stream.ReadArray(value);
}

// Expects the stream behind the magic and leaves it at the first element of another group. False
// when there is no element of group 2 or one is cut short.
bool MDicomDataSet::ReadMetaGroup(MFileStream& stream)
{
    const int64_t start = stream.Tell();
    std::array<uint8_t, 6> first{};
    if (!stream.ReadArray(first) || !stream.Seek(start))
        return false;
    // Bytes 4 and 5 are the type's letters when explicit, part of the length when implicit: 02 00
    // 00 00 "UL" against 02 00 00 00 04 00.
    m_encoding.implicit = !IsLetter(first[4]) || !IsLetter(first[5]);
    m_encoding.byteOrder = first[0] == kMetaGroup ? MByteOrder::kLittleEndian : MByteOrder::kBigEndian;
    stream.SetFileByteOrder(m_encoding.byteOrder);

    for (;;) {
        const int64_t position = stream.Tell();
        uint16_t group = 0;
        if (!stream.ReadValues(group) || !stream.Seek(position))
            return false;
        // The next group may be in the other byte order, but it still ends the loop: a big-endian
        // 0x0008 reads as 0x0800, which is not 2 either.
        if (group != kMetaGroup)
            return position != start;
        const auto element = ReadElement(stream, m_encoding);
        if (!element || !ReadValue(stream, *element))
            return false;
    }
}

// Recognises a data set by its first element: the type must be a known one, and the group bytes
// give the byte order, 08 00 for little-endian and 00 08 for big-endian. The stream goes back to
// 0, so that Read parses this element again.
bool MDicomDataSet::StartBareDataSet(MFileStream& stream)
{
    std::array<uint8_t, 6> first{};
    if (!stream.Seek(0) || !stream.ReadArray(first) || !stream.Seek(0))
        return false;
    const std::string_view type(reinterpret_cast<const char*>(first.data()) + 4, 2);
    if (std::find(std::begin(kValueTypes), std::end(kValueTypes), type) == std::end(kValueTypes))
        return false;
    if (first[0] == kFirstBareGroup && first[1] == 0)
        m_encoding.byteOrder = MByteOrder::kLittleEndian;
    else if (first[0] == 0 && first[1] == kFirstBareGroup)
        m_encoding.byteOrder = MByteOrder::kBigEndian;
    else
        return false;
    m_encoding.implicit = false;
    return true;
}

bool MDicomDataSet::ApplyTransferSyntax()
{
    const std::string syntax = GetText(DicomTag::TransferSyntax);
    if (syntax == kPrivateSyntax) {
        // Headers and values are little-endian here while the pixels are not, hence a byte order
        // of their own for the pixels.
        m_encoding = {.implicit = true};
        m_pixels.byteOrder = MByteOrder::kBigEndian;
        return true;
    }
    const bool isNative =
        syntax == kImplicitLittleEndian || syntax == kExplicitLittleEndian || syntax == kExplicitBigEndian;
    m_pixels.isJpeg = syntax == kJpegExtended || syntax == kJpegLossless;
    // Refuses the other standard syntaxes, such as 1.2.840.10008.1.2.5. A missing or foreign
    // syntax passes and keeps the encoding found so far.
    if (syntax.starts_with(kImplicitLittleEndian) && !isNative && !m_pixels.isJpeg)
        return false;
    // Behind an implicit meta group, the data set goes on as the group began.
    if (isNative && !m_encoding.implicit) {
        m_encoding = {syntax == kImplicitLittleEndian,
                      syntax == kExplicitBigEndian ? MByteOrder::kBigEndian : MByteOrder::kLittleEndian};
    }
    m_pixels.byteOrder = m_encoding.byteOrder;
    return true;
}

// The view points into the kept values and lasts until the next Read. Missing and empty elements
// look alike here; Contains tells them apart.
std::string_view MDicomDataSet::GetBytes(DicomTag tag) const
{
    const auto found = m_values.find(tag);
    return found == m_values.end() ? std::string_view() : std::string_view(found->second);
}

std::string MDicomDataSet::GetText(DicomTag tag) const
{
    const std::string_view bytes = GetBytes(tag);
    const std::string_view text = bytes.substr(0, bytes.find('\0'));
    // For blank text the search finds nothing, and npos + 1 wraps to 0, which gives an empty text.
    return DecodeStoredText(text.substr(0, text.find_last_not_of(kWhiteSpace) + 1));
}

std::string MDicomDataSet::GetPersonName(DicomTag tag) const
{
    return MDicomCharacterSet(GetText(DicomTag::SpecificCharacterSet)).DecodePersonName(GetBytes(tag));
}

std::string MDicomDataSet::GetDecodedText(DicomTag tag) const
{
    return MDicomCharacterSet(GetText(DicomTag::SpecificCharacterSet)).DecodeText(GetBytes(tag));
}

std::vector<double> MDicomDataSet::GetNumbers(DicomTag tag) const
{
    constexpr double kLargestNumber = 1e9;
    const std::string text = GetText(tag);
    std::vector<double> numbers;
    for (std::string_view piece : Split(text, '\\')) {
        const std::optional<double> number = TakeDouble(piece);
        // One bad value discards them all, so that the others cannot move to a wrong index:
        // "0.7\2e9" gives none. The negated comparison also catches NaN.
        if (!number || !(std::abs(*number) <= kLargestNumber))
            return {};
        numbers.push_back(*number);
    }
    return numbers;
}

std::optional<double> MDicomDataSet::GetNumber(DicomTag tag) const
{
    const std::vector<double> numbers = GetNumbers(tag);
    return numbers.empty() ? std::nullopt : std::optional(numbers.front());
}

// For binary values, whose first two bytes are loaded in the byte order of the data set. GetText
// would take them for characters.
std::optional<uint16_t> MDicomDataSet::GetWord(DicomTag tag) const
{
    const auto found = m_values.find(tag);
    if (found == m_values.end() || found->second.size() < sizeof(uint16_t))
        return std::nullopt;
    return MByteOrder{.file = m_encoding.byteOrder}.Load<uint16_t>(found->second.data());
}

// Expects the offset that Read recorded. The first element that is no item, or the end of the
// data, ends the joining, so a missing end delimiter does no harm.
std::optional<Bytes> MDicomDataSet::ReadFragments(MFileStream& stream, int64_t offset)
{
    if (!stream.Seek(offset))
        return std::nullopt;
    Bytes joined;
    for (bool isFirst = true;; isFirst = false) {
        const auto item = ReadElement(stream, {.implicit = true});
        if (!item || item->tag != DicomTag::Item)
            return joined;
        // Checked before the buffer grows, so that a false length cannot demand gigabytes.
        if (!stream.HasRoomFor(item->length, 1))
            return std::nullopt;
        joined.resize(joined.size() + item->length);
        if (!stream.ReadArray(std::span(joined).last(item->length)))
            return std::nullopt;
        // The first item is the offset table, unless a writer left that out and began with the image.
        if (isFirst && !(joined.size() >= 2 && joined[0] == 0xFF && joined[1] == 0xD8))
            joined.clear();
    }
}
