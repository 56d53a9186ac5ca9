/*
 * Decodes label blocks and directories that are already in memory; nothing here reads from the
 * device. ReadLabels comes first, since the field lengths it returns fix the entry size that
 * ReadEntries steps by. A directory is checked with HasMark, measured with DirectoryBytes and then
 * split by ReadEntries.
 */
#include "import/media/discs/SiemensLayout.h"

#include <numeric>

using namespace DiscBytes;

namespace SiemensLayout {

namespace {

constexpr size_t kSearchStartOffset = 8;
constexpr size_t kKeyLengthsOffset = 14;
constexpr size_t kObjectLengthsOffset = 50;
constexpr size_t kLengthStride = 6;
constexpr size_t kKeySectorOffset = 24;
constexpr size_t kSizeOffset = 4;
constexpr size_t kCountOffset = 12;
/// Sector and size behind the fields.
constexpr size_t kNumbersSize = 8;

// Field lengths of 12 and 6 give entries of 12 + 6 + 8 = 26 bytes.
int64_t EntrySize(std::span<const uint16_t> fieldLengths)
{
    return std::accumulate(fieldLengths.begin(), fieldLengths.end(), int64_t{0}) + int64_t{kNumbersSize};
}

} // namespace

std::optional<Labels> ReadLabels(Span block0, Span block1)
{
    if (block0.size() < kBlockSize || block1.size() < kBlockSize || !StartsWithIgnoringCase(block0, "VOL1")
        || !StartsWithIgnoringCase(block1, "VOL2"))
        return std::nullopt;
    Labels labels;
    labels.searchStartSector = Little16(block1, kSearchStartOffset);
    // Each length is the first two bytes of a six-byte group: the key lengths lie at 14, 20 ...
    // 44, the object lengths at 50 ... 134.
    for (size_t k = 0; k < labels.keyLengths.size(); ++k)
        labels.keyLengths[k] = Little16(block1, kKeyLengthsOffset + kLengthStride * k);
    for (size_t k = 0; k < labels.objectLengths.size(); ++k)
        labels.objectLengths[k] = Little16(block1, kObjectLengthsOffset + kLengthStride * k);
    return labels;
}

uint32_t KeyDirectorySector(Span lastBlock)
{
    return Little32(lastBlock, kKeySectorOffset);
}

bool HasMark(Span firstBlock, std::string_view mark)
{
    return firstBlock.size() >= kBlockSize && StartsWithIgnoringCase(firstBlock, mark);
}

int64_t DirectoryBytes(Span firstBlock)
{
    return int64_t{Little32(firstBlock, kSizeOffset)} * kSizeUnit;
}

// `fieldLengths` must not be empty, because its first length is the width of the name.
std::vector<Entry> ReadEntries(Span directory, std::span<const uint16_t> fieldLengths)
{
    const int64_t entrySize = EntrySize(fieldLengths);
    const int64_t fits = (std::ssize(directory) - kHeaderSize) / entrySize;
    // The stored count is only an upper limit: 1024 bytes hold (1024 - 14) / 26 = 38 whole
    // entries, even if the header claims 50.
    const int64_t count = std::clamp<int64_t>(fits, 0, Little16(directory, kCountOffset));
    std::vector<Entry> entries;
    for (int64_t i = 0; i < count; ++i) {
        const auto at = static_cast<size_t>(kHeaderSize + i * entrySize);
        const auto numbers = static_cast<size_t>(at + entrySize - kNumbersSize);
        entries.push_back({
            .name = TrimmedText(directory, at, fieldLengths[0]),
            .sector = Little32(directory, numbers),
            .size = Little32(directory, numbers + 4),
        });
    }
    return entries;
}

int64_t SectorToBlock(uint32_t sector, int physicalSectorSize)
{
    // Multiplied before dividing, so that sectors smaller than a block work: sector 6 of 512 bytes
    // is block 3.
    return int64_t{sector} * physicalSectorSize / kBlockSize;
}

} // namespace SiemensLayout
