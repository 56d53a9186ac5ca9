/*
 * Reads a FAT16 directory tree into memory and finds files in it by path. Mount() goes from block
 * 0, by way of a partition table if there is one, to the boot sector, takes the geometry, loads
 * the FAT and walks the directories; each step needs the values of the one before. Entries get the
 * device blocks of their clusters while the FAT is loaded, so FindFile() and ReadFile() do without
 * it afterwards. The walk does not re-enter directories it has read and is bounded in depth and in
 * clusters.
 */
#include "import/media/discs/MFatVolume.h"

#include <algorithm>

using namespace DiscBytes;

namespace {

constexpr int kSectorSize = 512;
constexpr int kEntrySize = 32;
constexpr uint16_t kEndOfChain = 0xFFF8;
/// Clusters 0 and 1 hold no data; a first cluster below this stands for the root directory.
constexpr uint16_t kFirstDataCluster = 2;
constexpr uint8_t kDirectoryAttribute = 0x10;
constexpr uint8_t kDeletedMark = 0xE5;
/// A name that really begins with 0xE5 is stored with this first byte.
constexpr uint8_t kEscapedDeletedMark = 0x05;
constexpr int kPartitionTable = 446;
constexpr int kPartitionEntrySize = 16;
constexpr int kPartitionCount = 4;
/// 16-bit cluster numbers reach no further into the FAT.
constexpr size_t kLargestFat = size_t{2} << 16;
/// Larger clusters occur in no FAT16 file system.
constexpr int64_t kLargestCluster = 64 * 1024;
/// A sound FAT16 volume has fewer clusters than this, so its whole tree never needs more reads.
constexpr int kClusterReadBudget = 1 << 16;
constexpr int kDeepestDirectory = 32;

bool HasSignature(Span sector)
{
    return sector.size() >= kSectorSize && sector[510] == 0x55 && sector[511] == 0xAA;
}

/// Either first-byte pattern says that block 0 holds a partition table rather than a boot sector.
bool LooksLikePartitionTable(Span block0)
{
    return (block0[0] == 0xEB && block0[2] == 0xAA) || (block0[0] == 0xB8 && block0[2] == 0x00);
}

std::string FieldUpToBlank(Span entry, size_t offset, size_t width)
{
    std::string text = Text(entry, offset, width);
    return text.substr(0, text.find(' '));
}

} // namespace

MFatVolume::MFatVolume(ByteReader reader, int blockSize)
    : m_reader(std::move(reader))
    , m_blockSize(blockSize)
{
}

bool MFatVolume::Mount()
{
    m_root.clear();
    m_visited.clear();
    m_clustersRead = 0;
    if (m_blockSize <= 0)
        return false;

    std::vector<uint8_t> sector(kSectorSize);
    if (m_reader(sector, 0) != kSectorSize || !HasSignature(sector))
        return false;
    m_partitionStart = 0;
    // A block 0 that starts with EB 3C 90 matches neither pattern, so it is taken as the boot
    // sector itself and the partition start stays 0.
    if (LooksLikePartitionTable(sector) && !FindPartition(sector))
        return false;
    if (m_reader(sector, m_partitionStart) != kSectorSize || !HasSignature(sector)
        || (sector[0] != 0xE9 && sector[0] != 0xEB) || !TakeGeometry(sector))
        return false;

    const int64_t fatSize = std::min<int64_t>(int64_t{m_sectorsPerFat} * m_bytesPerSector, kLargestFat);
    m_fat.resize(static_cast<size_t>(fatSize));
    const bool fatRead = m_reader(m_fat, m_fatStart) == fatSize;

    DirectoryArea root{.limit = int64_t{m_rootEntries} * kEntrySize};
    const int64_t clusterBytes = m_blocksPerCluster * m_blockSize;
    // The root area has no cluster chain, so it is cut into cluster-sized stretches that
    // ReadDirectory() can treat like clusters. With 512 entries and 2048-byte clusters, 16384
    // bytes make 8 stretches, 4 blocks of 512 bytes apart. The last may reach beyond the area; the
    // limit stops the parsing there.
    for (int64_t offset = 0; offset < root.limit; offset += clusterBytes)
        root.clusterBlocks.push_back(m_rootStart + offset / clusterBytes * m_blocksPerCluster);
    const bool treeRead = fatRead && ReadDirectory(m_root, root, 0);

    m_fat = {};
    m_visited = {};
    return treeRead;
}

bool MFatVolume::FindPartition(Span block0)
{
    for (int i = 0; i < kPartitionCount; ++i) {
        const Span entry = block0.subspan(kPartitionTable + i * kPartitionEntrySize, kPartitionEntrySize);
        // The first entry with a non-zero type and one of the two status bytes wins; later ones
        // are not tried, even if its boot sector is then rejected.
        if (entry[4] != 0 && (entry[0] == 0x00 || entry[0] == 0x80)) {
            m_partitionStart = Little32(entry, 8);
            return true;
        }
    }
    return false;
}

bool MFatVolume::TakeGeometry(Span bootSector)
{
    m_bytesPerSector = Little16(bootSector, 11);
    m_sectorsPerCluster = bootSector[13];
    m_reservedSectors = Little16(bootSector, 14);
    m_fatCount = bootSector[16];
    m_rootEntries = Little16(bootSector, 17);
    m_sectorsPerFat = Little16(bootSector, 22);

    const int64_t bytesPerSector = m_bytesPerSector;
    // Converts sectors to device blocks. With 512-byte blocks and sectors, 4 sectors per cluster,
    // 1 reserved sector and 2 FATs of 200 sectors, a cluster is 4 blocks, the FAT starts 1 block
    // into the partition and the root area 401.
    m_blocksPerCluster = bytesPerSector * m_sectorsPerCluster / m_blockSize;
    m_fatStart = m_partitionStart + m_reservedSectors * bytesPerSector / m_blockSize;
    m_rootStart =
        m_partitionStart
        + (int64_t{m_fatCount} * m_sectorsPerFat + m_reservedSectors) * bytesPerSector / m_blockSize;
    // A cluster of no whole block would be read forever at the same place.
    return m_blocksPerCluster > 0 && m_blocksPerCluster * m_blockSize <= kLargestCluster;
}

bool MFatVolume::ReadDirectory(std::vector<MFatEntry>& list, const DirectoryArea& area, int depth)
{
    const int64_t clusterBytes = m_blocksPerCluster * m_blockSize;
    std::vector<uint8_t> cluster(static_cast<size_t>(clusterBytes));
    int64_t offered = 0;
    for (const int64_t block : area.clusterBlocks) {
        // The count runs across all recursion levels. Once it is used up, the entries found so far
        // stand and the mount does not fail.
        if (++m_clustersRead > kClusterReadBudget)
            return true;
        m_visited.insert(block);
        if (m_reader(cluster, block) != clusterBytes)
            return false;
        for (int64_t at = 0; at + kEntrySize <= clusterBytes && offered < area.limit;
             at += kEntrySize, offered += kEntrySize) {
            const Span entry = Span(cluster).subspan(static_cast<size_t>(at), kEntrySize);
            // A zero first byte ends the whole directory, not just this cluster.
            if (entry[0] == 0)
                return true;
            if (entry[0] == kDeletedMark)
                continue;
            MFatEntry record = MakeEntry(entry);
            if (record.name == "." || record.name == "..")
                continue;
            // The set holds device blocks, not cluster numbers, so a sub-directory whose first
            // cluster is 0 maps to the root's first block and is not entered. A directory that is
            // not entered is still listed, without children.
            const bool isNew = !record.blocks.empty() && !m_visited.contains(record.blocks.front());
            if (record.isDirectory && isNew && depth < kDeepestDirectory) {
                const DirectoryArea children{
                    .clusterBlocks = record.blocks,
                    .limit = static_cast<int64_t>(record.blocks.size()) * clusterBytes,
                };
                if (!ReadDirectory(record.children, children, depth + 1))
                    return false;
            }
            list.push_back(std::move(record));
        }
    }
    return true;
}

MFatEntry MFatVolume::MakeEntry(Span entry) const
{
    MFatEntry record;
    record.name = FieldUpToBlank(entry, 0, 8);
    // Must follow the deleted test in ReadDirectory(), which looks at the raw byte; otherwise such
    // a file would count as deleted.
    if (!record.name.empty() && static_cast<uint8_t>(record.name[0]) == kEscapedDeletedMark)
        record.name[0] = static_cast<char>(kDeletedMark);
    if (entry[8] != ' ')
        record.name += "." + FieldUpToBlank(entry, 8, 3);
    record.size = Little32(entry, 28);
    record.clusterSize = uint32_t{m_bytesPerSector} * m_sectorsPerCluster;
    record.isDirectory = (entry[11] & kDirectoryAttribute) != 0;
    record.blocks = FollowChain(Little16(entry, 26));
    return record;
}

std::vector<int64_t> MFatVolume::FollowChain(uint16_t firstCluster) const
{
    std::vector<int64_t> blocks;
    // One flag per possible cluster number, so a chain that loops back ends at the first repeat:
    // 5, 6, 5 gives two blocks.
    std::vector<bool> seen(size_t{1} << 16);
    for (uint16_t cluster = firstCluster; cluster < kEndOfChain && !seen[cluster];) {
        seen[cluster] = true;
        blocks.push_back(ClusterBlock(cluster));
        const size_t at = size_t{cluster} * 2;
        if (at + 2 > m_fat.size())
            break;
        cluster = Little16(m_fat, at);
        // A free or reserved cluster in the chain breaks it: the file ends there, so that a file that
        // needs more fails rather than taking the root directory's bytes as its own.
        if (cluster < kFirstDataCluster)
            break;
    }
    return blocks;
}

int64_t MFatVolume::ClusterBlock(uint32_t cluster) const
{
    if (cluster < 2)
        return m_rootStart;
    // Data starts right after the root area with cluster 2. With 512 root entries, 512-byte blocks
    // and 4 blocks per cluster, cluster 5 lies 32 + 3 * 4 = 44 blocks past the root start.
    const int64_t dataStart = m_rootStart + int64_t{m_rootEntries} * kEntrySize / m_blockSize;
    return dataStart + (int64_t{cluster} - 2) * m_blocksPerCluster;
}

bool MFatVolume::FindFile(std::string_view path, MFatEntry& found) const
{
    if (path.starts_with('\\'))
        path.remove_prefix(1);
    const std::vector<MFatEntry>* list = &m_root;
    const MFatEntry* record = nullptr;
    while (true) {
        const size_t end = path.find('\\');
        const std::string_view component = path.substr(0, end);
        const auto match = std::ranges::find_if(
            *list, [&](const MFatEntry& entry) { return EqualsIgnoringCase(entry.name, component); });
        if (match == list->end())
            return false;
        record = &*match;
        if (end == std::string_view::npos)
            break;
        list = &record->children;
        path.remove_prefix(end + 1);
    }
    // Copies the entry with its whole subtree. On failure the caller's entry is left as it came
    // in.
    found = *record;
    return true;
}

std::optional<std::vector<uint8_t>> MFatVolume::ReadFile(const ByteReader& reader, const MFatEntry& entry)
{
    const int64_t clusterSize = entry.clusterSize;
    // Keeps the index into blocks in range below. In 2048-byte clusters, 5000 bytes need 3 blocks
    // and are read as 2048, 2048 and 904; the last read need not fill whole blocks, so the reader
    // has to count in bytes.
    if (clusterSize <= 0 || int64_t{entry.size} > static_cast<int64_t>(entry.blocks.size()) * clusterSize)
        return std::nullopt;
    std::vector<uint8_t> bytes;
    for (size_t i = 0; static_cast<int64_t>(bytes.size()) < int64_t{entry.size}; ++i) {
        const size_t done = bytes.size();
        const auto piece = static_cast<size_t>(std::min<int64_t>(clusterSize, entry.size - int64_t(done)));
        bytes.resize(done + piece);
        if (reader(std::span(bytes).subspan(done, piece), entry.blocks[i]) != static_cast<int64_t>(piece))
            return std::nullopt;
    }
    return bytes;
}
