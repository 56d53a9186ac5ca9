#pragma once

#include "import/scsi/MScsiDevice.h"

/// A fixed direct-access unit. It is listed but has no medium reader: everything behaves as the base.
class MScsiDisk final : public MScsiDevice {
public:
    explicit MScsiDisk(const MScsiDevice& probe);
};
