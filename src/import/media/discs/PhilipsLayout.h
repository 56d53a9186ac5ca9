#pragma once

#include "import/media/discs/DiscBytes.h"

/// The records of a Philips disc: a volume label, a directory area of 64-byte directory records and, per
/// directory, an image list of 64-byte image records. Numbers are big-endian.
namespace PhilipsLayout {

constexpr int kBlockSize = 1024;
constexpr int64_t kLabelBlock = 124;
constexpr int64_t kDirectoryAreaStart = 6200;
constexpr int kRecordSize = 64;
/// Only the first half of each block holds records.
constexpr int kRecordsPerBlock = 8;

struct Directory {
    std::string name;
    uint32_t firstBlock = 0;
    uint16_t imageCount = 0;
};

struct Image {
    /// "CT", "SC", "???" or "Raw".
    std::string typeText;
    /// In millimetres.
    double tablePosition = 0;
    uint32_t sectorAddress = 0;
    /// Negative for an address that lies before the image area.
    int64_t firstBlock = 0;
    int64_t size = 0;
};

[[nodiscard]] bool IsVolumeLabel(DiscBytes::Span block);
/// Record `index` of a block; empty when the block is too short for it.
[[nodiscard]] DiscBytes::Span Record(DiscBytes::Span block, int index);
[[nodiscard]] Directory ReadDirectory(DiscBytes::Span record);
[[nodiscard]] Image ReadImage(DiscBytes::Span record);

} // namespace PhilipsLayout
