#pragma once

#include "import/media/MMediumEntry.h"
#include "import/scsi/MScsiAdapterSet.h"

/// The root of the SCSI media: building it binds the SCSI access and lists the devices. Expanding it
/// probes every tape and optical device once and gives one volume per device.
class MScsiAdapterEntry final : public MMediumEntry {
public:
    MScsiAdapterEntry();
    /// The volumes go before the devices that they point to.
    ~MScsiAdapterEntry() override { DeleteChildren(); }

    /// The medium probe. A second call finds the volumes there and does not probe again.
    bool Expand() override;

private:
    MScsiAdapterSet m_adapters;
};
