/*
 * Decodes the label, directory records and image records of a Philips disc from bytes already in
 * memory; it does no reading itself. Record cuts one record out of a block, and ReadDirectory or
 * ReadImage turns it into values, with image sector addresses converted to blocks.
 */
#include "import/media/discs/PhilipsLayout.h"

using namespace DiscBytes;

namespace PhilipsLayout {

namespace {

constexpr std::string_view kVolumeLabel = "VOL1CT-WXS";
constexpr size_t kNameOffset = 24;
constexpr size_t kNameWidth = 26;
constexpr std::string_view kPatientPrefix = "Patient";
// Both name fields end at byte 49, just before the list block: 24 + 26 and 32 + 18 are both 50.
constexpr size_t kPatientNameOffset = 32;
constexpr size_t kPatientNameWidth = 18;
constexpr size_t kListBlockOffset = 50;
constexpr size_t kImageCountOffset = 54;

constexpr size_t kTypeOffset = 12;
constexpr size_t kPositionOffset = 22;
constexpr size_t kPositionWidth = 6;
constexpr size_t kAddressOffset = 48;
constexpr size_t kLengthOffset = 52;
/// The sector address of the first image block, and the block it lies at.
constexpr int64_t kAddressBase = 1987300;
constexpr int64_t kBlockBase = 37200;
constexpr int64_t kSectorsPerBlock = 2;

/// A decimal number as a C library would read it: blanks, a sign, digits, up to the first other character.
long DecimalValue(std::string_view text)
{
    // Only spaces are skipped. "  -125x" gives -125; a blank field or a lone sign gives 0.
    size_t at = text.find_first_not_of(' ');
    if (at == std::string_view::npos)
        return 0;
    const bool negative = text[at] == '-';
    if (text[at] == '-' || text[at] == '+')
        ++at;
    long value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        value = value * 10 + (text[at] - '0');
    return negative ? -value : value;
}

std::string TypeText(char type)
{
    if (type == 'C' || type == 'c')
        return "CT";
    if (type == 'S' || type == 's')
        return "SC";
    return "???";
}

} // namespace

bool IsVolumeLabel(Span block)
{
    return Text(block, 0, kVolumeLabel.size()) == kVolumeLabel;
}

Span Record(Span block, int index)
{
    const auto at = static_cast<size_t>(index) * kRecordSize;
    // A record that would run past the block's end comes back as an empty span.
    return at + kRecordSize <= block.size() ? block.subspan(at, kRecordSize) : Span();
}

Directory ReadDirectory(Span record)
{
    Directory directory;
    directory.name = Text(record, kNameOffset, kNameWidth).starts_with(kPatientPrefix)
                         ? TrimmedText(record, kPatientNameOffset, kPatientNameWidth)
                         : TrimmedText(record, kNameOffset, kNameWidth);
    directory.firstBlock = Big32(record, kListBlockOffset);
    directory.imageCount = Big16(record, kImageCountOffset);
    return directory;
}

Image ReadImage(Span record)
{
    Image image;
    const std::string type = Text(record, 0, 1);
    const std::string typeCharacter = Text(record, kTypeOffset, 1);
    image.typeText = type == "R" ? "Raw" : TypeText(typeCharacter.empty() ? '\0' : typeCharacter[0]);
    // The field counts tenths: 1255 becomes 125.5.
    image.tablePosition =
        static_cast<double>(DecimalValue(Text(record, kPositionOffset, kPositionWidth))) * 0.1;
    // Address 1987310 lies 10 sectors past the base, so at block 37205. The signed 64-bit
    // subtraction keeps lower addresses from wrapping: 1987299 gives -1 / 2 = 0, so block 37200.
    image.sectorAddress = Big32(record, kAddressOffset);
    // Truncates toward zero, as the disc's own arithmetic does.
    image.firstBlock = (int64_t{image.sectorAddress} - kAddressBase) / kSectorsPerBlock + kBlockBase;
    // Dividing first drops an odd sector: a length of 5 gives 2 blocks.
    image.size = int64_t{Big16(record, kLengthOffset)} / kSectorsPerBlock * kBlockSize;
    return image;
}

} // namespace PhilipsLayout
