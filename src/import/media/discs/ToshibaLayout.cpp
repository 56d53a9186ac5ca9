/*
 * Decodes the header and the directory from bytes in memory. ReadHeader tells the kind of disc and
 * where its directory lies; the bytes found there go to ReadDirectory, which turns them into
 * images with their extents.
 */
#include "import/media/discs/ToshibaLayout.h"

using namespace DiscBytes;

namespace ToshibaLayout {

namespace {

constexpr size_t kDirectoryBlockOffset = 146;
constexpr size_t kDirectorySizeOffset = 150;
constexpr size_t kNameOffset = 4;
constexpr size_t kNameWidth = 24;
constexpr size_t kFlagsOffset = 44;
/// Flags of a record that ends the directory.
constexpr uint16_t kStoppingFlags = 0x0008 | 0x0010 | 0x8000;
constexpr size_t kPrimaryExtents = 58;
constexpr int kPrimaryExtentCount = 11;
constexpr size_t kExtentStride = 6;

Extent ReadExtent(Span record, size_t offset)
{
    // The length is signed: 0xFFFF becomes -1 and a size of -1024, which IsUsable rejects.
    const auto length = static_cast<int16_t>(Big16(record, offset + 4));
    return {.firstBlock = Big32(record, offset), .size = int64_t{length} * kBlockSize};
}

bool IsUsable(const Extent& extent)
{
    return extent.firstBlock > 0 && extent.size > 0;
}

} // namespace

Header ReadHeader(Span header)
{
    if (header.size() < kHeaderSize)
        return {};
    const std::string mark = Text(header, 0, 4);
    const Kind kind = mark == "TSB " ? Kind::Xpress : mark == "IS&C" ? Kind::Isc : Kind::None;
    return {.kind = kind,
            .directoryBlock = Big32(header, kDirectoryBlockOffset),
            .directorySize = Big16(header, kDirectorySizeOffset)};
}

Directory ReadDirectory(Span directory)
{
    Directory content;
    // An incomplete record at the end is ignored.
    for (size_t at = 0; at + kRecordSize <= directory.size(); at += kRecordSize) {
        const Span record = directory.subspan(at, kRecordSize);
        const auto number = static_cast<int32_t>(Big32(record, 0));
        if (number == 0)
            break;
        // The flags count only in primary records, those with a positive number. A negative number
        // marks a continuation record, which is counted below but adds no image.
        if (number > 0 && (Big16(record, kFlagsOffset) & kStoppingFlags) != 0)
            break;
        ++content.keptRecords;
        if (number < 0)
            continue;
        Image image{.name = TrimmedText(record, kNameOffset, kNameWidth)};
        // The first extent is kept even when it is unusable, so that every image has at least one.
        // The others end at the first unusable one; the eleventh starts at 58 + 6 * 10 = 118,
        // still inside the record.
        image.extents.push_back(ReadExtent(record, kPrimaryExtents));
        for (int i = 1; i < kPrimaryExtentCount; ++i) {
            const Extent extent = ReadExtent(record, kPrimaryExtents + kExtentStride * i);
            if (!IsUsable(extent))
                break;
            image.extents.push_back(extent);
        }
        content.images.push_back(std::move(image));
    }
    return content;
}

} // namespace ToshibaLayout
