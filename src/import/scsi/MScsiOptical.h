#pragma once

#include "import/scsi/MScsiDevice.h"

/// A removable disk, write-once or optical memory unit, read in blocks.
class MScsiOptical final : public MScsiDevice {
public:
    /// Bytes that one transfer moves at most.
    static constexpr uint32_t kTransferBytes = 65536;
    /// Blocks that one transfer asks for when more than kTransferBytes remain.
    static constexpr uint32_t kBlocksPerTransfer = 64;
    /// The highest block that READ(6) can address; READ(10) goes beyond.
    static constexpr uint64_t kLastShortAddress = 0x1FFFFF;

    explicit MScsiOptical(const MScsiDevice& probe);

    /// TEST UNIT READY, then READ CAPACITY, which gives the block count and the physical block size. False
    /// too for a block size of 0 or one beyond any disc's (over 1 MiB).
    bool TestUnitReady() override;
    bool StartStop(bool start, bool loadEject) override;
    int64_t ReadBlocks(uint8_t* buffer, uint32_t firstBlock, int64_t blockCount) override;
    int64_t ReadBytes(uint8_t* buffer, uint32_t firstBlock, int64_t byteCount) override;

    [[nodiscard]] uint32_t GetBlockCount() const { return m_blockCount; }

private:
    /// Reads `blocks` physical blocks from `address` into `buffer`.
    bool ReadPhysical(uint8_t* buffer, uint64_t address, uint32_t blocks);

    uint32_t m_blockCount = 0;
};
