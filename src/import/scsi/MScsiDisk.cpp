/*
 * Copies the probe, so the listed disk keeps its inquiry data.
 */
#include "import/scsi/MScsiDisk.h"

MScsiDisk::MScsiDisk(const MScsiDevice& probe)
    : MScsiDevice(probe)
{
}
