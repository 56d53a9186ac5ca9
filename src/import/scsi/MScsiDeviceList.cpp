/*
 * Finds the units of one adapter by sending an inquiry to each target number below the maximum
 * that the adapter states. A temporary probe device carries the answer, and AddDevice() copies it
 * into an object of the kind that fits its type. Tapes and some optical units are also started
 * while they are being listed.
 */
#include "import/scsi/MScsiDeviceList.h"

#include "import/scsi/MScsiDisk.h"
#include "import/scsi/MScsiOptical.h"
#include "import/scsi/MScsiTape.h"
#include "import/scsi/ScsiAccess.h"

#include <chrono>
#include <cstring>

namespace {

constexpr int kTargetsByte = 3;
constexpr auto kLongestWait = std::chrono::seconds(30);

/// The text of a fixed field that need not be terminated.
std::string FieldText(const char (&field)[16])
{
    // A name that fills all 16 characters has no terminator, so the length is bounded by the
    // field.
    return {field, strnlen(field, sizeof field)};
}

} // namespace

bool MScsiDeviceList::Scan()
{
    MAdapterInquiryRequest inquiry;
    inquiry.header.hostAdapter = m_adapterId;
    if (SendAndPoll(inquiry.header, kLongestWait) != ScsiRequestStatus::kDone)
        return false;
    m_managerId = FieldText(inquiry.managerId);
    m_adapterIdentifier = FieldText(inquiry.adapterIdentifier);
    m_maximumTargets = inquiry.adapterUnique[kTargetsByte];
    m_devices.clear();
    m_devices.reserve(m_maximumTargets);

    for (int target = 0; target < m_maximumTargets; ++target) {
        MScsiDevice probe(m_adapterId, static_cast<uint8_t>(target));
        if (probe.Inquiry())
            AddDevice(probe);
    }
    return true;
}

void MScsiDeviceList::AddDevice(MScsiDevice& probe)
{
    switch (probe.GetPeripheralType()) {
    case ScsiPeripheral::kDisk:
        if (probe.IsRemovable()) {
            // The type is changed on the probe before the copy, so the listed device carries it
            // too.
            probe.SetPeripheralType(ScsiPeripheral::kOptical);
            m_devices.push_back(std::make_unique<MScsiOptical>(probe));
        } else
            m_devices.push_back(std::make_unique<MScsiDisk>(probe));
        break;
    case ScsiPeripheral::kTape: {
        auto tape = std::make_unique<MScsiTape>(probe);
        // A tape cannot be started; the limits decide whether its blocks are fixed.
        tape->StartStop(true, false);
        // The result is not checked: a tape that does not answer stays listed, with the
        // fixed-block flag at its initial true.
        tape->ReadBlockLimits();
        m_devices.push_back(std::move(tape));
        break;
    }
    case ScsiPeripheral::kWriteOnce:
    case ScsiPeripheral::kOptical: {
        auto optical = std::make_unique<MScsiOptical>(probe);
        optical->StartStop(true, false);
        m_devices.push_back(std::move(optical));
        break;
    }
    // Other types, such as CD-ROM units, are left out, so an index in the list is not a target id.
    default:
        break;
    }
}
