#pragma once

#include "import/media/discs/DiscBytes.h"

/// The records of a Toshiba disc: a 2048-byte header that names a directory of 128-byte records, each
/// primary record naming one image and the extents (runs of blocks) that hold it. Numbers are big-endian.
namespace ToshibaLayout {

constexpr int kBlockSize = 1024;
constexpr int kHeaderSize = 2048;
constexpr int kRecordSize = 128;

enum class Kind { None, Xpress, Isc };

struct Header {
    Kind kind = Kind::None;
    uint32_t directoryBlock = 0;
    /// In units of 1024 bytes.
    uint16_t directorySize = 0;
};

/// A run of blocks that holds part of an image. Its size is not positive only for a first extent that the
/// disc leaves empty.
using Extent = DiscBytes::Piece;

struct Image {
    std::string name;
    std::vector<Extent> extents;
};

[[nodiscard]] Header ReadHeader(DiscBytes::Span header);
struct Directory {
    /// One per primary record.
    std::vector<Image> images;
    /// Primary and continuation records before the one that ends the directory. Continuation records
    /// belong to no image.
    int keptRecords = 0;
};

[[nodiscard]] Directory ReadDirectory(DiscBytes::Span directory);

} // namespace ToshibaLayout
