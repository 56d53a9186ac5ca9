#include "import/scsi/ScsiAccess.h"

#include "core/feedback/MProgressMonitor.h"
#include "platform/ScsiTransport.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>

ScsiCommandEntry SendASPI32Command = nullptr;
std::vector<MScsiDeviceName> theScsiDeviceNames;

namespace {

/// What an adapter reports as its number of targets at least.
constexpr uint8_t kLeastTargets = 16;
constexpr uint8_t kMostTargets = 255;
/// Index of the number of targets in the adapter-unique bytes.
constexpr int kTargetsByte = 3;
constexpr int kSenseBuffer = 32;

/// One logical unit that a node leads to, with the adapter number it is known by.
struct MScsiPortDevice {
    std::unique_ptr<MScsiNode> node;
    MScsiUnitAddress address;
    uint8_t adapter = 0;
    uint8_t peripheral = 0;
};

int theBindings = 0;
uint32_t theAdapterCount = 0;
std::vector<MScsiPortDevice> theScsiDeviceTable;
std::vector<uint8_t> theTargetCounts;

/// Each bus of each host becomes one adapter, numbered in the order of hosts and buses without gaps.
void NumberAdapters()
{
    std::map<std::pair<int, int>, uint8_t> adapters;
    for (const MScsiPortDevice& device : theScsiDeviceTable)
        adapters.emplace(std::pair(device.address.host, device.address.channel), 0);
    uint8_t number = 0;
    for (auto& [bus, adapter] : adapters)
        adapter = number++;
    theAdapterCount = number;
    theTargetCounts.assign(number, kLeastTargets);
    for (MScsiPortDevice& device : theScsiDeviceTable) {
        device.adapter = adapters[{device.address.host, device.address.channel}];
        const int targets = std::min<int>(device.address.target + 1, kMostTargets);
        theTargetCounts[device.adapter] = std::max<uint8_t>(theTargetCounts[device.adapter], targets);
    }
    std::stable_sort(
        theScsiDeviceTable.begin(), theScsiDeviceTable.end(),
        [](const MScsiPortDevice& a, const MScsiPortDevice& b) { return a.adapter < b.adapter; });
}

/// Opens every node that the settings allow; nodes that cannot be opened are left out.
void BuildDeviceTable()
{
    theScsiDeviceTable.clear();
    const MProgressPass pass(0, static_cast<double>(theScsiDeviceNames.size()), "Finding SCSI Addapters");
    for (const MScsiDeviceName& name : theScsiDeviceNames) {
        pass.Step();
        MScsiPortDevice device;
        if (name.QueryScsiAddress(device.address, &device.node, false, false)) {
            device.peripheral = device.node->GetPeripheralType();
            theScsiDeviceTable.push_back(std::move(device));
        }
    }
    NumberAdapters();
}

MScsiPortDevice* FindDevice(uint8_t adapter, int target, int lun, bool anyUnit)
{
    for (MScsiPortDevice& device : theScsiDeviceTable) {
        if (device.adapter == adapter
            && (anyUnit || (device.address.target == target && device.address.lun == lun)))
            return &device;
    }
    return nullptr;
}

void SetStatus(MScsiRequestHeader& header, uint8_t status)
{
    std::atomic_ref(header.status).store(status);
}

void Execute(MExecuteRequest& request, MScsiPortDevice& device)
{
    MScsiPassThrough command;
    std::copy(std::begin(request.cdb), std::end(request.cdb), command.cdb);
    command.cdbLength = std::min<uint8_t>(request.cdbLength, sizeof command.cdb);
    switch (request.header.flags & ScsiRequestFlags::kDirection) {
    case ScsiRequestFlags::kDataIn:
        command.direction = ScsiDirection::In;
        break;
    case ScsiRequestFlags::kDataOut:
        command.direction = ScsiDirection::Out;
        break;
    default:
        command.direction = ScsiDirection::None;
        break;
    }
    command.data = request.data;
    command.dataLength = request.data ? request.dataLength : 0;
    uint8_t sense[kSenseBuffer] = {};
    command.sense = sense;
    command.senseLength = std::min<uint8_t>(request.senseLength, MExecuteRequest::kSenseArea);

    if (device.node->Execute(command) != 0)
        return SetStatus(request.header, ScsiRequestStatus::kInvalidRequest);
    if (command.scsiStatus == 0)
        return SetStatus(request.header, ScsiRequestStatus::kDone);
    request.targetStatus = command.scsiStatus;
    if (command.scsiStatus == 2 && request.senseLength != 0)
        std::memcpy(request.sense, sense, command.senseLength);
    SetStatus(request.header, ScsiRequestStatus::kError);
}

uint32_t EmulatedSendASPI32Command(MScsiRequestHeader* request)
{
    if (request->hostAdapter >= theAdapterCount) {
        SetStatus(*request, ScsiRequestStatus::kInvalidHostAdapter);
        return 0;
    }
    // The records that address a unit put target and LUN at the same place.
    const auto* unit = reinterpret_cast<const MDeviceTypeRequest*>(request);
    const bool anyUnit = request->command == ScsiRequestCode::AdapterInquiry;
    MScsiPortDevice* device = FindDevice(request->hostAdapter, unit->target, unit->lun, anyUnit);
    if (!device) {
        SetStatus(*request, ScsiRequestStatus::kNoDevice);
        return 0;
    }
    switch (request->command) {
    case ScsiRequestCode::AdapterInquiry: {
        auto* inquiry = reinterpret_cast<MAdapterInquiryRequest*>(request);
        inquiry->adapterCount = static_cast<uint8_t>(theAdapterCount);
        inquiry->adapterUnique[kTargetsByte] = theTargetCounts[request->hostAdapter];
        SetStatus(*request, ScsiRequestStatus::kDone);
        break;
    }
    case ScsiRequestCode::GetDeviceType:
        reinterpret_cast<MDeviceTypeRequest*>(request)->deviceType = device->peripheral;
        SetStatus(*request, ScsiRequestStatus::kDone);
        break;
    case ScsiRequestCode::ExecuteCommand:
        Execute(*reinterpret_cast<MExecuteRequest*>(request), *device);
        break;
    default:
        SetStatus(*request, ScsiRequestStatus::kInvalidCommand);
        break;
    }
    return 0;
}

} // namespace

uint8_t ReadRequestStatus(const MScsiRequestHeader& request)
{
    return std::atomic_ref(const_cast<uint8_t&>(request.status)).load();
}

uint8_t SendAndPoll(MScsiRequestHeader& request, std::chrono::steady_clock::duration longest)
{
    if (!SendASPI32Command) {
        SetStatus(request, ScsiRequestStatus::kInvalidHostAdapter);
        return request.status;
    }
    SendASPI32Command(&request);
    // The clock is looked at now and then only, so that a request that completes at once costs nothing.
    constexpr int kPollsPerClockTest = 4096;
    const auto deadline = std::chrono::steady_clock::now() + longest;
    for (int polls = 1; ReadRequestStatus(request) == ScsiRequestStatus::kPending; ++polls) {
        if (polls % kPollsPerClockTest == 0 && std::chrono::steady_clock::now() > deadline)
            break;
    }
    return ReadRequestStatus(request);
}

void BindScsiAccess()
{
    if (theBindings++ != 0)
        return;
    BuildDosDeviceList(false);
    BuildDeviceTable();
    SendASPI32Command = EmulatedSendASPI32Command;
}

void ReleaseScsiAccess()
{
    if (theBindings == 0 || --theBindings != 0)
        return;
    SendASPI32Command = nullptr;
    theAdapterCount = 0;
    theTargetCounts.clear();
    theScsiDeviceTable.clear();
}

uint32_t GetScsiAdapterCount()
{
    return theAdapterCount;
}

bool MScsiDeviceName::QueryScsiAddress(MScsiUnitAddress& address, std::unique_ptr<MScsiNode>* node,
                                       bool closeAfter, bool force) const
{
    if (!force && !m_access)
        return false;
    std::unique_ptr<MScsiNode> opened = GetScsiTransport().Open(m_name);
    if (!opened)
        return false;
    address = opened->GetAddress();
    if (!closeAfter && node)
        *node = std::move(opened);
    return true;
}

void MScsiUserSettings::SetScsiEnabled(bool enabled)
{
    m_name.m_enabled = enabled;
    if (!enabled)
        m_name.m_access = false;
}

void BuildDosDeviceList(bool force)
{
    if (!theScsiDeviceNames.empty() && !force)
        return;
    const std::vector<std::string> names = GetScsiTransport().ListDeviceNames();
    if (names.empty())
        return;
    theScsiDeviceNames.clear();
    for (const std::string& name : names)
        theScsiDeviceNames.emplace_back(name);
}
