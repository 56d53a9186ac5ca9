#pragma once

#include "import/media/discs/DiscBytes.h"
#include "import/media/discs/MFatEntry.h"

#include <unordered_set>

/// A FAT file system with 16-bit FAT entries on a block device, with or without a partition table. It is
/// only read: the directory tree is read once by Mount() and files are then read through their entries.
class MFatVolume {
public:
    /// Block numbers handed to `reader` are in units of `blockSize` bytes.
    MFatVolume(DiscBytes::ByteReader reader, int blockSize);

    /// Reads the boot sector, the first FAT and the whole directory tree. False when the device holds no
    /// such file system or a part of it cannot be read.
    bool Mount();

    /// Looks a DICOM file ID up: components separated by backslashes (a leading one is ignored), each
    /// matched without regard to case inside this file system. Nothing on the host is ever consulted.
    [[nodiscard]] bool FindFile(std::string_view path, MFatEntry& found) const;
    /// The file's bytes, read cluster by cluster; nothing when a cluster cannot be read or the chain is
    /// shorter than the size. An entry that was never found has no clusters and yields nothing.
    [[nodiscard]] static std::optional<std::vector<uint8_t>> ReadFile(const DiscBytes::ByteReader& reader,
                                                                      const MFatEntry& entry);

private:
    /// Where a directory's entries lie: the fixed root area, or the clusters of a sub-directory.
    struct DirectoryArea {
        std::vector<int64_t> clusterBlocks;
        /// Bytes of entries at most; the root area is no longer than its entry count allows.
        int64_t limit = 0;
    };

    [[nodiscard]] bool FindPartition(DiscBytes::Span block0);
    [[nodiscard]] bool TakeGeometry(DiscBytes::Span bootSector);
    [[nodiscard]] bool ReadDirectory(std::vector<MFatEntry>& list, const DirectoryArea& area, int depth);
    [[nodiscard]] MFatEntry MakeEntry(DiscBytes::Span entry) const;
    [[nodiscard]] std::vector<int64_t> FollowChain(uint16_t firstCluster) const;
    [[nodiscard]] int64_t ClusterBlock(uint32_t cluster) const;

    DiscBytes::ByteReader m_reader;
    int m_blockSize;

    int64_t m_partitionStart = 0;
    uint16_t m_bytesPerSector = 0;
    uint8_t m_sectorsPerCluster = 0;
    uint16_t m_reservedSectors = 0;
    uint8_t m_fatCount = 0;
    uint16_t m_sectorsPerFat = 0;
    uint16_t m_rootEntries = 512;
    int64_t m_blocksPerCluster = 0;
    int64_t m_fatStart = 0;
    int64_t m_rootStart = 0;

    std::vector<MFatEntry> m_root;
    /// Only while Mount() reads the tree.
    std::vector<uint8_t> m_fat;
    /// The directory clusters read so far, so that a directory that names an ancestor (or any directory
    /// already read) is not entered again.
    std::unordered_set<int64_t> m_visited;
    int m_clustersRead = 0;
};
