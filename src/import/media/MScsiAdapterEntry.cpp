#include "import/media/MScsiAdapterEntry.h"

#include "import/media/MMediumFamily.h"

namespace {

/// The volume of the first family that recognises the medium, or a generic one.
std::unique_ptr<MMediumVolume> ProbeDevice(MScsiDevice& device, MediumKind kind)
{
    for (const MMediumFamily& family : GetMediumFamilies(kind)) {
        if (std::unique_ptr<MMediumVolume> volume = family.create(device); volume && volume->Recognise())
            return volume;
    }
    auto volume = std::make_unique<MMediumVolume>(&device);
    volume->Recognise();
    return volume;
}

} // namespace

MScsiAdapterEntry::MScsiAdapterEntry()
    : MMediumEntry("SCSI Adapter")
{
    m_adapters.ScanAll();
}

bool MScsiAdapterEntry::Expand()
{
    if (!m_children.empty())
        return true;
    for (int adapter = 0; adapter < m_adapters.GetAdapterCount(); ++adapter) {
        const MScsiDeviceList& list = m_adapters.GetList(adapter);
        for (int index = 0; index < list.GetDeviceCount(); ++index) {
            MScsiDevice& device = list.GetDevice(index);
            switch (device.GetPeripheralType()) {
            case ScsiPeripheral::kTape:
                AddChild(ProbeDevice(device, MediumKind::Tape));
                break;
            case ScsiPeripheral::kWriteOnce:
            case ScsiPeripheral::kOptical:
                AddChild(ProbeDevice(device, MediumKind::Disc));
                break;
            default:
                break;
            }
        }
    }
    return true;
}
