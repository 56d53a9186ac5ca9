#pragma once

#include "import/media/discs/DiscBytes.h"

#include <array>

/// The records of a Siemens disc: two volume label blocks, a key directory ("PKEY") and one object
/// directory ("DOBJ") per key. All numbers are little-endian; sectors count the device's physical sectors.
namespace SiemensLayout {

constexpr int kBlockSize = 1024;
/// Units of the directory and image sizes.
constexpr int kSizeUnit = 1024;
constexpr int kHeaderSize = 14;
/// Bytes that identification needs of an image.
constexpr int kIdentifiedSize = 12288;

struct Labels {
    /// Where the search for the key directory starts.
    uint16_t searchStartSector = 0;
    std::array<uint16_t, 6> keyLengths{};
    std::array<uint16_t, 15> objectLengths{};
};

/// A key-directory or object-directory entry: the first field and where its data lie.
struct Entry {
    std::string name;
    uint32_t sector = 0;
    /// In units of 1024 bytes.
    uint32_t size = 0;
};

/// Nothing unless the blocks begin with "VOL1" and "VOL2", in any case, and are whole.
[[nodiscard]] std::optional<Labels> ReadLabels(DiscBytes::Span block0, DiscBytes::Span block1);

/// The 32-bit sector of the key directory, in the last block that the search could read.
[[nodiscard]] uint32_t KeyDirectorySector(DiscBytes::Span lastBlock);

/// A directory frame: whether its first block is marked, and how many bytes the whole directory has.
[[nodiscard]] bool HasMark(DiscBytes::Span firstBlock, std::string_view mark);
[[nodiscard]] int64_t DirectoryBytes(DiscBytes::Span firstBlock);
/// The entries that lie wholly inside the directory's bytes.
[[nodiscard]] std::vector<Entry> ReadEntries(DiscBytes::Span directory,
                                             std::span<const uint16_t> fieldLengths);

/// The logical 1024-byte block of a sector of `physicalSectorSize` bytes.
[[nodiscard]] int64_t SectorToBlock(uint32_t sector, int physicalSectorSize);

} // namespace SiemensLayout
