#pragma once

#include <cstdint>
#include <span>
#include <string>

/// What a device's last command gave: the class in the high 16 bits, a detail in the low 16 bits.
namespace ScsiError {
constexpr uint32_t kNone = 0;
/// A condition with flags in the detail (kIncorrectLength ...), or 0x80 for sense without the valid bit.
constexpr uint32_t kCondition = 1;
constexpr uint32_t kFailure = 2;
constexpr uint32_t kRejected = 3;
constexpr uint32_t kUnreadableSense = 4;
constexpr uint32_t kUnitAttention = 5;
constexpr uint32_t kBusy = 6;
constexpr uint32_t kUnclassified = 0xFF;

constexpr uint32_t kIncorrectLength = 1;
constexpr uint32_t kFilemark = 2;
constexpr uint32_t kEndOfMedium = 4;
constexpr uint32_t kBlankCheck = 8;
constexpr uint32_t kVendorSpecific = 0x10;
constexpr uint32_t kSenseNotValid = 0x80;

[[nodiscard]] constexpr uint32_t ClassOf(uint32_t code)
{
    return code >> 16;
}
[[nodiscard]] constexpr uint32_t DetailOf(uint32_t code)
{
    return code & 0xFFFF;
}
} // namespace ScsiError

/// Peripheral device types of the inquiry data, and the type the list gives removable disks.
namespace ScsiPeripheral {
constexpr uint8_t kDisk = 0;
constexpr uint8_t kTape = 1;
constexpr uint8_t kWriteOnce = 4;
constexpr uint8_t kCdRom = 5;
constexpr uint8_t kOptical = 7;
/// Before any inquiry has answered.
constexpr uint8_t kUnknown = 127;
} // namespace ScsiPeripheral

/// Up to 16 bytes of a command descriptor block.
struct MScsiCommand {
    uint8_t cdb[16] = {};
    uint8_t length = 6;
};

/// One target of a host adapter. It builds the commands that the medium readers need, sends them through
/// `SendASPI32Command` and keeps the sense data and the error code of its last command. The kinds below
/// override what their medium can do; what a kind cannot do fails.
/// Block numbers count logical blocks; byte positions on the medium are 64-bit.
class MScsiDevice {
public:
    static constexpr int kSenseBytes = 16;

    MScsiDevice(uint8_t adapterId, uint8_t targetId);
    virtual ~MScsiDevice() = default;

    /// INQUIRY: type, removable flag, vendor, product and revision; nothing changes when it fails.
    virtual bool Inquiry();
    /// TEST UNIT READY: true when a medium is present and ready.
    virtual bool TestUnitReady();
    virtual bool StartStop(bool start, bool loadEject);
    virtual bool Rewind();
    virtual bool ReadBlockLimits();
    /// Whole logical blocks. Returns the bytes copied, 0 for no blocks, -1 when a transfer fails (bytes
    /// copied before that stay in the buffer).
    virtual int64_t ReadBlocks(uint8_t* buffer, uint32_t firstBlock, int64_t blockCount);
    /// `byteCount` bytes from the start of logical block `firstBlock`; returns as ReadBlocks().
    virtual int64_t ReadBytes(uint8_t* buffer, uint32_t firstBlock, int64_t byteCount);
    /// READ(6) of `length` bytes; `count` gets the bytes delivered when the command completed, else 0.
    virtual bool Read(uint8_t* buffer, uint32_t length, uint32_t& count, bool fixed);
    /// Returns the transfer length sent, or -1.
    virtual int64_t Write(const uint8_t* buffer, uint32_t length, bool fixed);
    virtual bool Locate(uint32_t blockAddress, uint8_t partition, bool changePartition, bool immediate);
    /// SPACE(6): `code` 0 blocks, 1 filemarks, 3 end of data; a negative count spaces backwards.
    virtual bool Space(int32_t count, uint8_t code);
    /// One variable-length record. `count` is its length; a filemark gives count 0 and true, blank tape or
    /// the end of the medium count 0 and false with `endOfMedium` set.
    virtual bool ReadRecord(uint8_t* buffer, uint32_t length, uint32_t& count, bool& endOfMedium,
                            bool& filemark);

    /// Records the error code of a finished request; the host adapter status is not used.
    void SetLastError(uint8_t opcode, uint8_t hostAdapterStatus, uint8_t targetStatus, uint8_t status);

    [[nodiscard]] uint8_t GetAdapterId() const { return m_adapterId; }
    [[nodiscard]] uint8_t GetTargetId() const { return m_targetId; }
    [[nodiscard]] uint8_t GetLun() const { return m_lun; }
    [[nodiscard]] uint8_t GetPeripheralType() const { return m_peripheralType; }
    /// The device list records removable disks as optical.
    void SetPeripheralType(uint8_t type) { m_peripheralType = type; }
    [[nodiscard]] bool IsRemovable() const { return m_removable; }
    [[nodiscard]] uint32_t GetLogicalBlockSize() const { return m_logicalBlockSize; }
    /// The media readers set the unit of their block numbers.
    void SetLogicalBlockSize(uint32_t size) { m_logicalBlockSize = size; }
    [[nodiscard]] uint32_t GetPhysicalBlockSize() const { return m_physicalBlockSize; }
    /// Without trailing blanks; empty when the field was all blanks.
    [[nodiscard]] const std::string& GetVendorId() const { return m_vendorId; }
    [[nodiscard]] const std::string& GetProductId() const { return m_productId; }
    [[nodiscard]] const std::string& GetRevision() const { return m_revision; }
    [[nodiscard]] std::span<const uint8_t, kSenseBytes> GetSenseData() const { return m_sense; }
    /// The information field of the sense data, signed: after an incorrect length, the requested length
    /// less the record's.
    [[nodiscard]] int32_t GetSenseInformation() const
    {
        return static_cast<int32_t>(uint32_t{m_sense[3]} << 24 | uint32_t{m_sense[4]} << 16
                                    | uint32_t{m_sense[5]} << 8 | m_sense[6]);
    }
    [[nodiscard]] uint32_t GetLastError() const { return m_lastError; }
    [[nodiscard]] uint8_t GetLastCommand() const { return m_lastCommand; }

protected:
    friend bool ExecScsiCommand(MScsiDevice& device, const MScsiCommand& command, uint8_t* data,
                                uint32_t dataLength, bool dataOut);

    /// A command whose byte 1 carries the LUN in bits 7..5.
    [[nodiscard]] MScsiCommand MakeCommand(uint8_t opcode, uint8_t length) const;
    /// Sends one request and waits for it; true when it completed without error.
    bool Execute(const MScsiCommand& command, uint8_t* data, uint32_t dataLength, bool dataOut = false);

    uint8_t m_adapterId;
    uint8_t m_targetId;
    uint8_t m_lun = 0;
    uint8_t m_peripheralType = ScsiPeripheral::kUnknown;
    bool m_removable = false;
    uint32_t m_logicalBlockSize = 1024;
    uint32_t m_physicalBlockSize = 512;
    std::string m_productId;
    std::string m_vendorId;
    std::string m_revision;
    uint8_t m_sense[kSenseBytes] = {};
    uint32_t m_lastError = 0;
    uint8_t m_lastCommand = 0;
};

/// Sends one execute request for the device and polls it; true when its status is done. Data flows from
/// the unit unless `dataOut` is set.
bool ExecScsiCommand(MScsiDevice& device, const MScsiCommand& command, uint8_t* data, uint32_t dataLength,
                     bool dataOut = false);
