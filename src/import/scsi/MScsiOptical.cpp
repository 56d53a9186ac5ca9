/*
 * Reads byte ranges from a block device whose physical block size may differ from the logical size
 * that callers count in. TestUnitReady() fetches the physical size, which the reads then use to
 * convert positions, so it should succeed before the first read. ReadBlocks() reduces to
 * ReadBytes(), which splits the range into transfers through its own buffer, and ReadPhysical()
 * picks the short or long read command for each.
 */
#include "import/scsi/MScsiOptical.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr uint8_t kOpStartStop = 0x1B;
constexpr uint8_t kOpReadCapacity = 0x25;
constexpr uint8_t kOpRead6 = 0x08;
constexpr uint8_t kOpRead10 = 0x28;
// The short read holds its block count in one byte, where 0 would mean 256 blocks.
constexpr uint32_t kMostShortBlocks = 255;
/// Far beyond the blocks of any disc: a larger size is a faulty answer, and every read would hold a block.
constexpr uint32_t kLargestBlockSize = uint32_t{1} << 20;

uint32_t GetBigEndian32(const uint8_t* bytes)
{
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

} // namespace

MScsiOptical::MScsiOptical(const MScsiDevice& probe)
    : MScsiDevice(probe)
{
}

bool MScsiOptical::TestUnitReady()
{
    if (!MScsiDevice::TestUnitReady())
        return false;
    uint8_t capacity[8] = {};
    if (!Execute(MakeCommand(kOpReadCapacity, 10), capacity, sizeof capacity))
        return false;
    const uint32_t blockSize = GetBigEndian32(capacity + 4);
    // No block size would make every position meaningless.
    if (blockSize == 0 || blockSize > kLargestBlockSize)
        return false;
    // The unit reports the address of its last block, not a count: 999 means 1000 blocks.
    m_blockCount = GetBigEndian32(capacity) + 1;
    m_physicalBlockSize = blockSize;
    return true;
}

bool MScsiOptical::StartStop(bool start, bool loadEject)
{
    MScsiCommand command = MakeCommand(kOpStartStop, 6);
    // Bit 0 starts the unit and bit 1 loads or ejects, so an eject (no start, with loadEject)
    // sends 2.
    command.cdb[4] = static_cast<uint8_t>((loadEject ? 2 : 0) | (start ? 1 : 0));
    return Execute(command, nullptr, 0);
}

int64_t MScsiOptical::ReadBlocks(uint8_t* buffer, uint32_t firstBlock, int64_t blockCount)
{
    if (blockCount <= 0)
        return 0;
    return ReadBytes(buffer, firstBlock, blockCount * m_logicalBlockSize);
}

bool MScsiOptical::ReadPhysical(uint8_t* buffer, uint64_t address, uint32_t blocks)
{
    const uint32_t length = blocks * m_physicalBlockSize;
    // The last block of the transfer must be addressable too: one block at 0x1FFFFF goes short,
    // two go long. `blocks` must be at least 1, which ReadBytes() ensures.
    if (address + blocks - 1 <= kLastShortAddress && blocks <= kMostShortBlocks) {
        MScsiCommand command = MakeCommand(kOpRead6, 6);
        // The top five address bits share byte 1 with the LUN, hence the OR.
        command.cdb[1] |= static_cast<uint8_t>((address >> 16) & 0x1F);
        command.cdb[2] = static_cast<uint8_t>(address >> 8);
        command.cdb[3] = static_cast<uint8_t>(address);
        command.cdb[4] = static_cast<uint8_t>(blocks);
        return Execute(command, buffer, length);
    }
    // The long read has a 32-bit address, so a range that runs past it is refused rather than
    // wrapped.
    if (address + blocks > uint64_t{UINT32_MAX} + 1)
        return false;
    MScsiCommand command = MakeCommand(kOpRead10, 10);
    for (int index = 0; index < 4; ++index)
        command.cdb[2 + index] = static_cast<uint8_t>(address >> (24 - 8 * index));
    command.cdb[7] = static_cast<uint8_t>(blocks >> 8);
    command.cdb[8] = static_cast<uint8_t>(blocks);
    return Execute(command, buffer, length);
}

int64_t MScsiOptical::ReadBytes(uint8_t* buffer, uint32_t firstBlock, int64_t byteCount)
{
    if (byteCount <= 0)
        return 0;
    if (m_physicalBlockSize == 0)
        return -1;
    const uint64_t physical = m_physicalBlockSize;
    const uint64_t start = uint64_t{firstBlock} * m_logicalBlockSize;
    uint64_t block = start / physical;
    // With logical blocks of 1024 bytes and physical ones of 2048, logical block 3 starts at byte
    // 3072: physical block 1, offset 1024.
    uint64_t offset = start % physical;
    // Large blocks still go one at a time through a buffer that holds them.
    const uint64_t mostBlocks = std::max<uint64_t>(1, kTransferBytes / physical);
    std::vector<uint8_t> transfer(std::max<uint64_t>(kTransferBytes, physical));

    int64_t copied = 0;
    while (copied < byteCount) {
        const auto remaining = static_cast<uint64_t>(byteCount - copied);
        uint64_t blocks =
            remaining > kTransferBytes ? kBlocksPerTransfer : (remaining + physical - 1) / physical;
        // With 2048-byte blocks the 64 blocks of a long remainder are cut to 32, which just fill
        // the buffer.
        blocks = std::min(blocks, mostBlocks);
        if (!ReadPhysical(transfer.data(), block, static_cast<uint32_t>(blocks)))
            return -1;
        // The skipped offset can leave a transfer short: 2048 bytes wanted at offset 1024 of a
        // 2048-byte block yield 1024, and the loop fetches the rest.
        const uint64_t count = std::min(blocks * physical - offset, remaining);
        std::memcpy(buffer + copied, transfer.data() + offset, count);
        copied += static_cast<int64_t>(count);
        // Only the first transfer can begin inside a block.
        offset = 0;
        block += blocks;
    }
    return copied;
}
