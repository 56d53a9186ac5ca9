/*
 * Decodes the file system's blocks and the records stored in its files, all from bytes in memory.
 * The way to an image starts at ReadHeader, which gives the root block; ChainStart and the `next`
 * links lead through the directory records, whose entries give each file's full name and first
 * block. ReadStudy then gives the parts of the image-header file's name, and ReadImageHeader names
 * the pixel file in the same joined form as the directory entries.
 */
#include "import/media/discs/YmsLayout.h"

using namespace DiscBytes;

namespace YmsLayout {

namespace {

constexpr size_t kRootBlockOffset = 12;
constexpr size_t kChainOffset = 26;
constexpr size_t kChainStride = 16;
constexpr size_t kDirectoryNameOffset = 6;
constexpr size_t kFileEntriesOffset = 16;
constexpr size_t kFileEntrySize = 50;

constexpr size_t kStudyNameOffset = 54;
constexpr size_t kHeadersPerFileOffset = 218;
constexpr size_t kHeaderFileOffset = 226;

constexpr size_t kPositionOffset = 84;
constexpr size_t kImageNameOffset = 150;
constexpr size_t kPixelSizeOffset = 538;
constexpr size_t kPixelFileOffset = 554;
constexpr size_t kPixelBlockOffset = 572;

std::string JoinName(std::string_view a, std::string_view b, std::string_view c)
{
    return std::string(a) + "." + std::string(b) + "." + std::string(c);
}

} // namespace

std::optional<uint32_t> ReadHeader(Span block)
{
    if (block.size() != kBlockSize || Text(block, 0, 4) != "ODMP")
        return std::nullopt;
    return Big32(block, kRootBlockOffset);
}

// `chain` runs from 0 to 14; the last start lies at 26 + 16 * 14 = 250, just inside the 256-byte
// block.
uint32_t ChainStart(Span rootBlock, int chain)
{
    return Big32(rootBlock, kChainOffset + kChainStride * static_cast<size_t>(chain));
}

DirectoryRecord ReadDirectoryRecord(Span record)
{
    return {.next = Big32(record, 0), .name = TrimmedText(record, kDirectoryNameOffset, 8)};
}

std::vector<FileEntry> ReadFileEntries(Span record, std::string_view directoryName)
{
    std::vector<FileEntry> files;
    // Twenty entries of 50 bytes from offset 16 end at 1016, inside the 1024-byte record.
    for (size_t j = 0; j < kFileEntryCount; ++j) {
        const size_t at = kFileEntriesOffset + kFileEntrySize * j;
        const uint32_t firstBlock = Big32(record, at + 12);
        // A first block of 0 ends the list, so entries behind such a gap are not returned.
        if (firstBlock == 0)
            break;
        files.push_back({JoinName(directoryName, TrimmedText(record, at, 8), TrimmedText(record, at + 8, 4)),
                         firstBlock});
    }
    return files;
}

std::optional<Study> ReadStudy(Span record)
{
    if (record.size() < kStudyRecordSize || Text(record, 0, 4) != "!STD")
        return std::nullopt;
    return Study{.name = TrimmedText(record, kStudyNameOffset, 16),
                 .headersPerFile = Big16(record, kHeadersPerFileOffset),
                 .partA = Text(record, kHeaderFileOffset, 8),
                 .partB = Text(record, kHeaderFileOffset + 8, 6),
                 .partC = Text(record, kHeaderFileOffset + 14, 2)};
}

std::optional<ImageHeader> ReadImageHeader(Span header)
{
    if (header.size() < kImageHeaderSize || Text(header, 0, 4) != "!IMG")
        return std::nullopt;
    // The pixel file's name is stored as 8, 8 and 2 bytes without separators. Each part is trimmed
    // before joining, because padding would keep the name from matching one made by
    // ReadFileEntries.
    return ImageHeader{
        .imageName = TrimmedText(header, kImageNameOffset, 4),
        .tablePosition = BigFloat(header, kPositionOffset),
        .pixelSize = Big32(header, kPixelSizeOffset),
        .pixelFileName =
            JoinName(TrimmedText(header, kPixelFileOffset, 8), TrimmedText(header, kPixelFileOffset + 8, 8),
                     TrimmedText(header, kPixelFileOffset + 16, 2)),
        .pixelBlockOffset = Big32(header, kPixelBlockOffset),
    };
}

} // namespace YmsLayout
