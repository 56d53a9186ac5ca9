#include "import/media/MMediumVolume.h"

#include "core/text/Format.h"
#include "import/media/dump/MediumDump.h"
#include "import/scsi/MScsiDevice.h"

MMediumVolume::MMediumVolume(MScsiDevice* device, std::string label)
    : MMediumItem(std::move(label), MediumFlag::kVolume)
{
    m_device = device;
}

bool MMediumVolume::Recognise()
{
    if (!m_device)
        return false;
    const bool present = IsMediumPresent();
    m_label =
        Sprintf(present ? "%s : Unknown medium" : "%s : No medium present", m_device->GetVendorId().c_str());
    return present;
}

bool MMediumVolume::CreateImageSets()
{
    Expand();
    // A directory without images (a series of reports, say) does not keep the later ones from being
    // grouped; it only makes the answer false.
    bool grouped = true;
    for (int index = 0; index < GetChildCount(); ++index) {
        MMediumEntry& child = GetChild(index);
        if (auto* item = dynamic_cast<MMediumItem*>(&child);
            item && child.IsExpandable() && !item->CreateImageSets())
            grouped = false;
    }
    return grouped;
}

bool MMediumVolume::Dump(const MPathName& folder)
{
    return DumpMedium(m_device, m_label, folder);
}
