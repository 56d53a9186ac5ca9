#pragma once

#include "import/scsi/MScsiDeviceList.h"

/// One device list per host adapter, list i for adapter i. It holds a binding of the SCSI access for its
/// whole life; without SCSI access it has no lists.
class MScsiAdapterSet {
public:
    MScsiAdapterSet();
    MScsiAdapterSet(const MScsiAdapterSet&) = delete;
    MScsiAdapterSet& operator=(const MScsiAdapterSet&) = delete;
    ~MScsiAdapterSet();

    /// Scans every list in adapter order. An adapter that does not answer is left empty and the scan goes
    /// on; the answer is false when one did not.
    bool ScanAll();

    [[nodiscard]] int GetAdapterCount() const { return static_cast<int>(m_lists.size()); }
    [[nodiscard]] MScsiDeviceList& GetList(int adapter) const
    {
        return *m_lists[static_cast<size_t>(adapter)];
    }

private:
    std::vector<std::unique_ptr<MScsiDeviceList>> m_lists;
};
