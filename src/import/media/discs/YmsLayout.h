#pragma once

#include "import/media/discs/DiscBytes.h"

/// The records of a YMS disc's own file system: header block "ODMP", a root block with fifteen chains of
/// directory records, named files in each directory record, study records "!STD" in the study file and
/// image headers "!IMG". Numbers are big-endian.
namespace YmsLayout {

constexpr int kBlockSize = 256;
constexpr int kDirectoryRecordSize = 1024;
constexpr int kDirectoryRecordBlocks = kDirectoryRecordSize / kBlockSize;
constexpr int kChainCount = 15;
constexpr int kFileEntryCount = 20;
constexpr int kStudyRecordSize = 512;
constexpr int kStudyRecordBlocks = kStudyRecordSize / kBlockSize;
constexpr int kImageHeaderSize = 1024;
constexpr int kImageHeaderBlocks = kImageHeaderSize / kBlockSize;
constexpr std::string_view kStudyFileName = "WR.STUDY.VR";

/// Nothing unless the block is whole and begins with "ODMP"; else the root block.
[[nodiscard]] std::optional<uint32_t> ReadHeader(DiscBytes::Span block);
/// The first directory record of chain `chain`; 0 for an empty chain.
[[nodiscard]] uint32_t ChainStart(DiscBytes::Span rootBlock, int chain);

struct FileEntry {
    /// "directory.name.extension".
    std::string fullName;
    uint32_t firstBlock = 0;
};

struct DirectoryRecord {
    uint32_t next = 0;
    std::string name;
};

[[nodiscard]] DirectoryRecord ReadDirectoryRecord(DiscBytes::Span record);
/// The entries up to the first whose first block is 0.
[[nodiscard]] std::vector<FileEntry> ReadFileEntries(DiscBytes::Span record, std::string_view directoryName);

struct Study {
    std::string name;
    uint16_t headersPerFile = 0;
    /// The three parts of the image-header file name, untrimmed.
    std::string partA;
    std::string partB;
    std::string partC;
};

/// Nothing unless the record begins with "!STD".
[[nodiscard]] std::optional<Study> ReadStudy(DiscBytes::Span record);

struct ImageHeader {
    std::string imageName;
    float tablePosition = 0;
    uint32_t pixelSize = 0;
    /// "A.B.C" of the trimmed parts.
    std::string pixelFileName;
    uint32_t pixelBlockOffset = 0;
};

/// Nothing unless the header begins with "!IMG".
[[nodiscard]] std::optional<ImageHeader> ReadImageHeader(DiscBytes::Span header);

} // namespace YmsLayout
