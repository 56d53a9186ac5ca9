/*
 * Turns a command descriptor block into one execute request, polls it to its end and boils the
 * outcome down to a single error code. Commands start in MakeCommand() and pass through Execute()
 * to ExecScsiCommand(), which stores the sense bytes and then has SetLastError() translate the
 * request status, the target status and that sense. Callers therefore get a plain bool and look up
 * the reason in the device, where the next command overwrites it. Inquiry and the ready test work
 * for any unit; the other medium operations here just report failure until a derived kind
 * overrides them.
 */
#include "import/scsi/MScsiDevice.h"

#include "import/scsi/ScsiAccess.h"

#include <chrono>
#include <cstring>

namespace {

constexpr uint8_t kOpTestUnitReady = 0x00;
constexpr uint8_t kOpInquiry = 0x12;
constexpr int kInquiryBytes = 36;
constexpr uint8_t kSenseWanted = 14;
/// A request that is still pending after this long has been lost.
constexpr auto kLongestWait = std::chrono::seconds(330);

/// The field without its trailing blanks and zeros.
std::string InquiryText(const uint8_t* bytes, size_t length)
{
    std::string text(reinterpret_cast<const char*>(bytes), length);
    // For a field of blanks the search gives npos, and npos + 1 wraps to 0, so the whole text is
    // erased. "ABC" followed by five blanks gives 2 and is cut from position 3.
    text.erase(text.find_last_not_of(std::string_view(" \0", 2)) + 1);
    return text;
}

// Maps fixed-format sense data to a class and detail. The low four bits of byte 2 are the sense
// key; the bits above it flag a filemark (0x80), the end of the medium (0x40) and an incorrect
// length (0x20).
uint32_t ErrorFromSense(const uint8_t* sense)
{
    using namespace ScsiError;
    constexpr uint8_t kFixedFormat = 0x70;
    // The mask leaves out bit 7, which only says whether the information field is valid: 0x70 and
    // 0xF0 both pass.
    if ((sense[0] & kFixedFormat) != kFixedFormat)
        return kUnreadableSense << 16;
    const uint8_t flags = sense[2];
    switch (flags & 0x0F) {
    case 0: {
        if ((sense[0] & 0x80) == 0)
            return kCondition << 16 | kSenseNotValid;
        // The flags add up in the detail: a first byte of 0xF0 with flags 0xA0 gives 0x10003, a
        // filemark together with an incorrect length.
        uint32_t code = kCondition << 16 | ((flags & 0x40) != 0 ? kEndOfMedium : 0);
        if ((flags & 0x80) != 0)
            code |= kFilemark;
        if ((flags & 0x20) != 0)
            code |= kIncorrectLength;
        return code;
    }
    // Key 1 is a recovered error, so it counts as none. The request itself may still have ended in
    // an error status, so a code of 0 does not prove that Execute() returned true.
    case 1:
        return 0;
    case 2:
        return 0x21600;
    case 3:
        return 0x21500;
    case 4:
        return 0x21400;
    case 5:
        return 0x30200;
    case 6:
        return kUnitAttention << 16;
    case 7:
        return 0x21300;
    case 8:
        return kCondition << 16 | kBlankCheck;
    case 9:
        return kCondition << 16 | kVendorSpecific;
    case 10:
    case 11:
        return 0x21100;
    case 13:
        return 0x21000;
    default:
        return 0xFFFF00;
    }
}

uint32_t ErrorFromTarget(uint8_t targetStatus, const uint8_t* sense)
{
    // Only status 2, check condition, comes with sense data that explains it; the other statuses
    // map straight to a code.
    switch (targetStatus) {
    case 0:
        return 0;
    case 2:
        return ErrorFromSense(sense);
    case 4:
    case 0x10:
    case 0x14:
    case 0x18:
    case 0x22:
        return 0x2FF00;
    case 8:
        return 0x61800;
    case 0x28:
        return 0x20300;
    default:
        return 0xFFFF00;
    }
}

} // namespace

MScsiDevice::MScsiDevice(uint8_t adapterId, uint8_t targetId)
    : m_adapterId(adapterId)
    , m_targetId(targetId)
{
}

MScsiCommand MScsiDevice::MakeCommand(uint8_t opcode, uint8_t length) const
{
    MScsiCommand command;
    command.length = length;
    command.cdb[0] = opcode;
    // The LUN takes the top three bits, so commands with flags or address bits in byte 1 must OR
    // them in: LUN 3 gives 0x60.
    command.cdb[1] = static_cast<uint8_t>(m_lun << 5);
    return command;
}

bool MScsiDevice::Execute(const MScsiCommand& command, uint8_t* data, uint32_t dataLength, bool dataOut)
{
    return ExecScsiCommand(*this, command, data, dataLength, dataOut);
}

bool ExecScsiCommand(MScsiDevice& device, const MScsiCommand& command, uint8_t* data, uint32_t dataLength,
                     bool dataOut)
{
    MExecuteRequest request;
    request.header.hostAdapter = device.GetAdapterId();
    request.header.flags = dataOut ? ScsiRequestFlags::kDataOut : ScsiRequestFlags::kDataIn;
    request.target = device.GetTargetId();
    request.dataLength = dataLength;
    request.data = data;
    request.senseLength = kSenseWanted;
    request.cdbLength = command.length;
    std::memcpy(request.cdb, command.cdb, sizeof request.cdb);
    // The request completes on its own; it is polled without pause, but not for ever.
    const uint8_t status = SendAndPoll(request.header, kLongestWait);
    // The sense must be copied before SetLastError(), which reads it from the device and not from
    // the request.
    std::memcpy(device.m_sense, request.sense, MScsiDevice::kSenseBytes);
    device.SetLastError(command.cdb[0], request.hostStatus, request.targetStatus, status);
    // The result follows the request status alone; the target status shows only in the error code.
    return status == ScsiRequestStatus::kDone;
}

void MScsiDevice::SetLastError(uint8_t opcode, uint8_t /*hostAdapterStatus*/, uint8_t targetStatus,
                               uint8_t status)
{
    m_lastCommand = opcode;
    // A request still pending here has outlasted the polling time and gets class 6. Done and error
    // both go on to the target status, so an error with target status 0 leaves the code at 0.
    switch (status) {
    case ScsiRequestStatus::kPending:
        m_lastError = 0x62300;
        break;
    case ScsiRequestStatus::kDone:
    case ScsiRequestStatus::kError:
        m_lastError = ErrorFromTarget(targetStatus, m_sense);
        break;
    case ScsiRequestStatus::kAborted:
        m_lastError = 0x21D00;
        break;
    case ScsiRequestStatus::kAbortFailed:
        m_lastError = 0x21100;
        break;
    case ScsiRequestStatus::kInvalidCommand:
        m_lastError = 0x30200;
        break;
    case ScsiRequestStatus::kInvalidHostAdapter:
        m_lastError = 0x21E00;
        break;
    case ScsiRequestStatus::kNoDevice:
        m_lastError = 0x22000;
        break;
    case ScsiRequestStatus::kInvalidRequest:
        m_lastError = 0x31F00;
        break;
    case 0xE1:
    case 0xE6:
        m_lastError = 0x20000;
        break;
    case 0xE2:
        m_lastError = 0x21700;
        break;
    case 0xE4:
        m_lastError = 0x22400;
        break;
    default:
        m_lastError = 0xFFFF00;
        break;
    }
}

bool MScsiDevice::Inquiry()
{
    MScsiCommand command = MakeCommand(kOpInquiry, 6);
    // Byte 4 is the allocation length: the unit may send up to 36 bytes, which end exactly with
    // the revision field at 32 to 35.
    command.cdb[4] = kInquiryBytes;
    uint8_t data[kInquiryBytes] = {};
    if (!Execute(command, data, sizeof data))
        return false;
    // The low five bits are the device type; the upper three are a qualifier and are dropped.
    m_peripheralType = data[0] & 0x1F;
    m_removable = (data[1] & 0x80) != 0;
    m_vendorId = InquiryText(data + 8, 8);
    m_productId = InquiryText(data + 16, 16);
    m_revision = InquiryText(data + 32, 4);
    return true;
}

bool MScsiDevice::TestUnitReady()
{
    return Execute(MakeCommand(kOpTestUnitReady, 6), nullptr, 0);
}

bool MScsiDevice::StartStop(bool /*start*/, bool /*loadEject*/)
{
    return false;
}

bool MScsiDevice::Rewind()
{
    return false;
}

bool MScsiDevice::ReadBlockLimits()
{
    return false;
}

int64_t MScsiDevice::ReadBlocks(uint8_t* /*buffer*/, uint32_t /*firstBlock*/, int64_t /*blockCount*/)
{
    return -1;
}

int64_t MScsiDevice::ReadBytes(uint8_t* /*buffer*/, uint32_t /*firstBlock*/, int64_t /*byteCount*/)
{
    return -1;
}

bool MScsiDevice::Read(uint8_t* /*buffer*/, uint32_t /*length*/, uint32_t& count, bool /*fixed*/)
{
    count = 0;
    return false;
}

int64_t MScsiDevice::Write(const uint8_t* /*buffer*/, uint32_t /*length*/, bool /*fixed*/)
{
    return -1;
}

bool MScsiDevice::Locate(uint32_t /*blockAddress*/, uint8_t /*partition*/, bool /*changePartition*/,
                         bool /*immediate*/)
{
    return false;
}

bool MScsiDevice::Space(int32_t /*count*/, uint8_t /*code*/)
{
    return false;
}

bool MScsiDevice::ReadRecord(uint8_t* /*buffer*/, uint32_t /*length*/, uint32_t& count, bool& endOfMedium,
                             bool& filemark)
{
    count = 0;
    // Both flags come back set, so a loop that stops at a filemark or at the end of the medium
    // also stops for a kind without records.
    endOfMedium = true;
    filemark = true;
    return false;
}
