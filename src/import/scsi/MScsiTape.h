#pragma once

#include "import/scsi/MScsiDevice.h"

/// A sequential-access unit. It keeps no position of its own: readers position it with Rewind(), Locate()
/// and Space().
class MScsiTape final : public MScsiDevice {
public:
    static constexpr uint32_t kBlockSize = 8192;

    /// Takes the address and the inquiry data of the probe.
    explicit MScsiTape(const MScsiDevice& probe);

    bool Rewind() override;
    /// Fixed blocks when the unit's shortest and longest block are equal.
    bool ReadBlockLimits() override;
    bool Read(uint8_t* buffer, uint32_t length, uint32_t& count, bool fixed) override;
    int64_t Write(const uint8_t* buffer, uint32_t length, bool fixed) override;
    bool Locate(uint32_t blockAddress, uint8_t partition, bool changePartition, bool immediate) override;
    bool Space(int32_t count, uint8_t code) override;
    bool ReadRecord(uint8_t* buffer, uint32_t length, uint32_t& count, bool& endOfMedium,
                    bool& filemark) override;

    [[nodiscard]] uint32_t GetMinimumBlockLength() const { return m_minimumBlockLength; }
    [[nodiscard]] uint32_t GetMaximumBlockLength() const { return m_maximumBlockLength; }
    [[nodiscard]] bool IsFixedBlock() const { return m_fixedBlock; }

    /// Unit attentions that one ReadRecord() sits out before it gives up.
    static constexpr int kAttentionRetries = 8;

private:
    uint32_t m_minimumBlockLength = 0;
    uint32_t m_maximumBlockLength = 0;
    bool m_fixedBlock = true;
};
