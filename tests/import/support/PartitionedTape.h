#pragma once

#include "import/support/EmulatedScsiBus.h"

#include <memory>
#include <vector>

/// A tape of several partitions, each an MEmulatedTape. LOCATE with the change-partition bit moves to another
/// partition, which must exist; every other command goes to the current partition.
class MPartitionedTape final : public MEmulatedUnit {
public:
    explicit MPartitionedTape(int partitions, MEmulatedIdentity identity = {.product = "TAPE"})
        : MEmulatedUnit(1, true, std::move(identity))
    {
        for (int i = 0; i < partitions; ++i)
            m_partitions.push_back(std::make_unique<MEmulatedTape>());
    }

    /// From now on LOCATE is an illegal request, as on a unit that cannot locate.
    void RefuseLocate() { m_refuseLocate = true; }

    [[nodiscard]] MEmulatedTape& GetPartition(int partition)
    {
        return *m_partitions[static_cast<size_t>(partition)];
    }

protected:
    bool Perform(MScsiPassThrough& command) override
    {
        constexpr uint8_t kLocate = 0x2B;
        constexpr uint8_t kChangePartition = 2;
        if (command.cdb[0] == kLocate && m_refuseLocate) {
            Check(command, MakeSense(SenseKey::kIllegalRequest));
            return true;
        }
        if (command.cdb[0] == kLocate && (command.cdb[1] & kChangePartition) != 0) {
            if (command.cdb[8] >= m_partitions.size()) {
                Check(command, MakeSense(SenseKey::kIllegalRequest));
                return true;
            }
            m_current = command.cdb[8];
        }
        m_partitions[m_current]->Answer(command);
        return true;
    }

private:
    std::vector<std::unique_ptr<MEmulatedTape>> m_partitions;
    size_t m_current = 0;
    bool m_refuseLocate = false;
};
