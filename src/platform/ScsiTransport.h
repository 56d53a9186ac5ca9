#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// Where a logical unit sits, as the system numbers it.
struct MScsiUnitAddress {
    int host = 0;
    int channel = 0;
    int target = 0;
    int lun = 0;
};

enum class ScsiDirection { None, In, Out };

/// One command for a unit. The data and sense buffers belong to the caller.
struct MScsiPassThrough {
    uint8_t cdb[16] = {};
    uint8_t cdbLength = 0;
    ScsiDirection direction = ScsiDirection::None;
    uint8_t* data = nullptr;
    uint32_t dataLength = 0;
    uint8_t* sense = nullptr;
    uint8_t senseLength = 0;
    uint32_t timeoutSeconds = 300;

    /// Filled by the unit: the SCSI status byte (2 check condition), and the sense bytes that arrived.
    uint8_t scsiStatus = 0;
    uint8_t senseWritten = 0;
    /// Bytes of the data length that were not transferred.
    uint32_t residual = 0;
};

/// An open SCSI unit of the system.
class MScsiNode {
public:
    virtual ~MScsiNode() = default;
    [[nodiscard]] virtual MScsiUnitAddress GetAddress() const = 0;
    /// The peripheral device type that the system reports for the unit (bits 4..0 of the inquiry byte 0).
    [[nodiscard]] virtual uint8_t GetPeripheralType() const = 0;
    /// Sends the command and waits until it completes. Returns 0, or the system error when the command
    /// could not be carried to the unit; a command that the unit refused still returns 0 with its status.
    [[nodiscard]] virtual int Execute(MScsiPassThrough& command) = 0;
};

/// The system's way to SCSI units: the generic SCSI nodes. Tests install one of their own.
class MScsiTransport {
public:
    virtual ~MScsiTransport() = default;
    /// The names of the nodes that may lead to SCSI units, in the system's order ("sg0", "sg1", ...).
    [[nodiscard]] virtual std::vector<std::string> ListDeviceNames() = 0;
    /// Null when the name cannot be opened or leads to no SCSI unit.
    [[nodiscard]] virtual std::unique_ptr<MScsiNode> Open(const std::string& name) = 0;
};

/// The installed transport; the system's own unless a test installed another.
[[nodiscard]] MScsiTransport& GetScsiTransport();
/// Installs a transport, or the system's own for null. Returns the one installed before (null for the
/// system's own).
MScsiTransport* SetScsiTransport(MScsiTransport* transport);
