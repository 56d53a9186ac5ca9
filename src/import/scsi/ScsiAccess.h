#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MScsiNode;
struct MScsiUnitAddress;

/// The one way in which the program sends SCSI requests: request records that begin with a common header,
/// handed to `SendASPI32Command`, which fills in the status byte before it returns. The records live in
/// memory only and hold native pointers.

enum class ScsiRequestCode : uint8_t { AdapterInquiry = 0, GetDeviceType = 1, ExecuteCommand = 2 };

/// Values of a request's status byte.
namespace ScsiRequestStatus {
constexpr uint8_t kPending = 0;
constexpr uint8_t kDone = 1;
constexpr uint8_t kAborted = 2;
constexpr uint8_t kAbortFailed = 3;
constexpr uint8_t kError = 4;
constexpr uint8_t kInvalidCommand = 0x80;
constexpr uint8_t kInvalidHostAdapter = 0x81;
constexpr uint8_t kNoDevice = 0x82;
constexpr uint8_t kInvalidRequest = 0xE0;
} // namespace ScsiRequestStatus

/// Bits of a request's flags byte.
namespace ScsiRequestFlags {
constexpr uint8_t kDataIn = 0x08;
constexpr uint8_t kDataOut = 0x10;
constexpr uint8_t kDirection = kDataIn | kDataOut;
} // namespace ScsiRequestFlags

struct MScsiRequestHeader {
    ScsiRequestCode command = ScsiRequestCode::AdapterInquiry;
    /// Changes while the request runs: read it fresh at every test (`ReadRequestStatus`).
    uint8_t status = ScsiRequestStatus::kPending;
    uint8_t hostAdapter = 0;
    uint8_t flags = 0;
    uint32_t reserved = 0;
};

struct MAdapterInquiryRequest {
    MScsiRequestHeader header{.command = ScsiRequestCode::AdapterInquiry};
    uint8_t adapterCount = 0;
    uint8_t adapterScsiId = 0;
    char managerId[16] = {};
    char adapterIdentifier[16] = {};
    /// Byte 3 is the number of targets of the adapter.
    uint8_t adapterUnique[16] = {};
};

struct MDeviceTypeRequest {
    MScsiRequestHeader header{.command = ScsiRequestCode::GetDeviceType};
    uint8_t target = 0;
    uint8_t lun = 0;
    uint8_t deviceType = 0;
};

struct MExecuteRequest {
    static constexpr int kSenseArea = 16;

    MScsiRequestHeader header{.command = ScsiRequestCode::ExecuteCommand};
    uint8_t target = 0;
    uint8_t lun = 0;
    uint32_t dataLength = 0;
    uint8_t* data = nullptr;
    /// Sense bytes wanted; at most kSenseArea arrive.
    uint8_t senseLength = 0;
    uint8_t cdbLength = 0;
    uint8_t hostStatus = 0;
    /// The SCSI status of the unit: 0 good, 2 check condition, 8 busy.
    uint8_t targetStatus = 0;
    uint8_t cdb[16] = {};
    uint8_t sense[kSenseArea] = {};
};

using ScsiCommandEntry = uint32_t (*)(MScsiRequestHeader* request);

/// Null while no binding is open, or when no SCSI access is available. The answer carries nothing: callers
/// test the request's status byte.
extern ScsiCommandEntry SendASPI32Command;

/// The status byte as it is now.
[[nodiscard]] uint8_t ReadRequestStatus(const MScsiRequestHeader& request);
/// Sends the request and polls its status byte without pause until it is no longer pending, but not for
/// longer than `longest`: a request that is still pending then has been lost. Without SCSI access the request
/// is refused as for a missing host adapter. Returns the status byte.
uint8_t SendAndPoll(MScsiRequestHeader& request, std::chrono::steady_clock::duration longest);

/// Opens one binding. The first one of the process builds the table of units anew, from the names whose
/// access flag is on. Test `SendASPI32Command` for null afterwards.
void BindScsiAccess();
/// Closes one binding; the last one drops the table and the units' handles.
void ReleaseScsiAccess();
/// The number of host adapters while bound, numbered from 0 without gaps; 0 while unbound.
[[nodiscard]] uint32_t GetScsiAdapterCount();

/// A system node that may lead to a SCSI unit, with the flags of the SCSI settings.
class MScsiDeviceName {
public:
    explicit MScsiDeviceName(std::string name)
        : m_name(std::move(name))
    {
    }

    [[nodiscard]] const std::string& GetName() const { return m_name; }
    /// The binding may open this name.
    [[nodiscard]] bool HasAccess() const { return m_access; }
    /// The name may be offered for access at all.
    [[nodiscard]] bool IsEnabled() const { return m_enabled; }

    /// True when the name leads to a SCSI unit, whose address is then filled in. Without `force` a name
    /// whose access flag is off gives false without opening anything. The open node goes to `node` unless
    /// `closeAfter` is set.
    [[nodiscard]] bool QueryScsiAddress(MScsiUnitAddress& address, std::unique_ptr<MScsiNode>* node,
                                        bool closeAfter, bool force) const;

private:
    friend class MScsiUserSettings;

    std::string m_name;
    bool m_access = true;
    bool m_enabled = true;
};

/// Changes the flags of one device name.
class MScsiUserSettings {
public:
    explicit MScsiUserSettings(MScsiDeviceName& name)
        : m_name(name)
    {
    }

    void SetDeviceAccess(bool access) { m_name.m_access = access; }
    /// Disabling also takes the access away.
    void SetScsiEnabled(bool enabled);

private:
    MScsiDeviceName& m_name;
};

/// The node names of the system, in its order, for the whole run.
extern std::vector<MScsiDeviceName> theScsiDeviceNames;

/// Fills `theScsiDeviceNames` from the transport, with both flags on; without `force` a filled list stays.
void BuildDosDeviceList(bool force);
