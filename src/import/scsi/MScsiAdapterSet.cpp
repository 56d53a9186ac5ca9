/*
 * Binds the SCSI access, then builds one device list for each adapter number it reports; a scan
 * asks the lists in turn.
 */
#include "import/scsi/MScsiAdapterSet.h"

#include "import/scsi/ScsiAccess.h"

MScsiAdapterSet::MScsiAdapterSet()
{
    BindScsiAccess();
    if (!SendASPI32Command)
        return;
    for (uint32_t adapter = 0; adapter < GetScsiAdapterCount(); ++adapter)
        m_lists.push_back(std::make_unique<MScsiDeviceList>(static_cast<uint8_t>(adapter)));
}

MScsiAdapterSet::~MScsiAdapterSet()
{
    // The lists go first, while the binding still holds.
    m_lists.clear();
    ReleaseScsiAccess();
}

bool MScsiAdapterSet::ScanAll()
{
    bool all = true;
    // Scan() stands left of the &&, so an earlier failure does not skip it.
    for (const auto& list : m_lists)
        all = list->Scan() && all;
    return all;
}
