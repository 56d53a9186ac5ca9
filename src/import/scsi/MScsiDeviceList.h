#pragma once

#include "import/scsi/MScsiDevice.h"

#include <memory>
#include <vector>

/// The devices of one host adapter, in the order of their target ids. It owns them.
class MScsiDeviceList {
public:
    explicit MScsiDeviceList(uint8_t adapterId)
        : m_adapterId(adapterId)
    {
    }

    /// Asks the adapter for its targets and lists the tapes, disks and optical units. False when the
    /// adapter does not answer its inquiry; the list then stays empty.
    bool Scan();

    [[nodiscard]] uint8_t GetAdapterId() const { return m_adapterId; }
    [[nodiscard]] const std::string& GetManagerId() const { return m_managerId; }
    [[nodiscard]] const std::string& GetAdapterIdentifier() const { return m_adapterIdentifier; }
    [[nodiscard]] uint8_t GetMaximumTargets() const { return m_maximumTargets; }
    [[nodiscard]] int GetDeviceCount() const { return static_cast<int>(m_devices.size()); }
    [[nodiscard]] MScsiDevice& GetDevice(int index) const { return *m_devices[static_cast<size_t>(index)]; }

private:
    void AddDevice(MScsiDevice& probe);

    uint8_t m_adapterId;
    std::string m_managerId;
    std::string m_adapterIdentifier;
    uint8_t m_maximumTargets = 0;
    std::vector<std::unique_ptr<MScsiDevice>> m_devices;
};
