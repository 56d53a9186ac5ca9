/*
 * Drives a tape unit with six- and ten-byte commands and sorts out how a record read ended. Read()
 * and Write() count in blocks or in bytes, depending on the fixed flag. ReadRecord() builds on
 * Read() in byte mode and interprets the error code that the command left in the device, since a
 * short record or a filemark is reported as a condition and not as a plain success. Each call acts
 * at the tape's current position, so the order of calls matters.
 */
#include "import/scsi/MScsiTape.h"

namespace {

constexpr uint8_t kOpRewind = 0x01;
constexpr uint8_t kOpReadBlockLimits = 0x05;
constexpr uint8_t kOpRead = 0x08;
constexpr uint8_t kOpWrite = 0x0A;
constexpr uint8_t kOpSpace = 0x11;
constexpr uint8_t kOpLocate = 0x2B;
// Transfer lengths and space counts have three bytes in the six-byte commands.
constexpr uint32_t kLargestTransfer = 0xFFFFFF;

void PutBigEndian(uint8_t* bytes, uint32_t value, int count)
{
    // Fills from the last byte backwards: 0x012345 in three bytes becomes 01 23 45, and higher
    // bits are dropped.
    for (int index = count - 1; index >= 0; --index, value >>= 8)
        bytes[index] = static_cast<uint8_t>(value);
}

} // namespace

MScsiTape::MScsiTape(const MScsiDevice& probe)
    : MScsiDevice(probe)
{
    // Replaces the block sizes copied from the probe; fixed transfers divide by the physical one.
    m_logicalBlockSize = kBlockSize;
    m_physicalBlockSize = kBlockSize;
}

bool MScsiTape::Rewind()
{
    MScsiCommand command = MakeCommand(kOpRewind, 6);
    // Bit 0 asks for an immediate answer: the command may complete while the tape is still
    // winding.
    command.cdb[1] |= 1;
    return Execute(command, nullptr, 0);
}

bool MScsiTape::ReadBlockLimits()
{
    uint8_t limits[6] = {};
    if (!Execute(MakeCommand(kOpReadBlockLimits, 6), limits, sizeof limits))
        return false;
    // Byte 0 is not part of the limits; the maximum has three bytes and the minimum two.
    m_maximumBlockLength = uint32_t{limits[1]} << 16 | uint32_t{limits[2]} << 8 | limits[3];
    m_minimumBlockLength = uint32_t{limits[4]} << 8 | limits[5];
    m_fixedBlock = m_maximumBlockLength == m_minimumBlockLength;
    return true;
}

bool MScsiTape::Read(uint8_t* buffer, uint32_t length, uint32_t& count, bool fixed)
{
    count = 0;
    // A fixed read drops a partial block: 20000 bytes are 2 blocks of 8192, and count becomes
    // 16384.
    const uint32_t transfer = fixed ? length / m_physicalBlockSize : length;
    if (transfer > kLargestTransfer)
        return false;
    MScsiCommand command = MakeCommand(kOpRead, 6);
    command.cdb[1] |= fixed ? 1 : 0;
    PutBigEndian(command.cdb + 2, transfer, 3);
    if (!Execute(command, buffer, fixed ? transfer * m_physicalBlockSize : length))
        return false;
    count = fixed ? transfer * m_physicalBlockSize : length;
    return true;
}

int64_t MScsiTape::Write(const uint8_t* buffer, uint32_t length, bool fixed)
{
    const uint32_t transfer = fixed ? length / m_physicalBlockSize : length;
    if (transfer > kLargestTransfer)
        return -1;
    MScsiCommand command = MakeCommand(kOpWrite, 6);
    command.cdb[1] |= fixed ? 1 : 0;
    PutBigEndian(command.cdb + 2, transfer, 3);
    // The unit only reads the buffer.
    auto* data = const_cast<uint8_t*>(buffer);
    return Execute(command, data, fixed ? transfer * m_physicalBlockSize : length, true) ? transfer : -1;
}

bool MScsiTape::Locate(uint32_t blockAddress, uint8_t partition, bool changePartition, bool immediate)
{
    MScsiCommand command = MakeCommand(kOpLocate, 10);
    // Bit 1 makes the unit use the partition in byte 8; bit 0 asks for an answer before the tape
    // has arrived.
    command.cdb[1] |= (changePartition ? 2 : 0) | (immediate ? 1 : 0);
    PutBigEndian(command.cdb + 3, blockAddress, 4);
    command.cdb[8] = partition;
    return Execute(command, nullptr, 0);
}

bool MScsiTape::Space(int32_t count, uint8_t code)
{
    MScsiCommand command = MakeCommand(kOpSpace, 6);
    command.cdb[1] |= code & 7;
    // The low 24 bits keep the two's complement sign: -1 is sent as FF FF FF, one step back.
    PutBigEndian(command.cdb + 2, static_cast<uint32_t>(count) & kLargestTransfer, 3);
    return Execute(command, nullptr, 0);
}

bool MScsiTape::ReadRecord(uint8_t* buffer, uint32_t length, uint32_t& count, bool& endOfMedium,
                           bool& filemark)
{
    using namespace ScsiError;
    endOfMedium = false;
    filemark = false;
    bool done = Read(buffer, length, count, false);
    // A unit attention (a changed medium, a reset) passes after a few tries; one that does not is a fault.
    for (int retry = 0; retry < kAttentionRetries && !done && ClassOf(m_lastError) == kUnitAttention; ++retry)
        done = Read(buffer, length, count, false);
    // Taken after the retries, so it belongs to the last attempt.
    const uint32_t detail = DetailOf(m_lastError);
    switch (ClassOf(m_lastError)) {
    case kNone:
        // No error code with a failed request is possible, for instance after a recovered error;
        // its data is not used.
        if (done)
            return true;
        count = 0;
        return false;
    case kCondition:
        break;
    default:
        count = 0;
        return false;
    }
    if ((detail & kFilemark) != 0) {
        filemark = true;
        count = 0;
    }
    if ((detail & kEndOfMedium) != 0) {
        endOfMedium = true;
        count = 0;
    }
    if ((detail & kIncorrectLength) != 0) {
        // A negative residue is a record longer than the buffer: its rest is lost.
        const int64_t delivered = int64_t{length} - GetSenseInformation();
        if (delivered < 0 || delivered >= length) {
            count = 0;
            return false;
        }
        // Read() leaves count at 0 when the request fails, so the length of a short record comes
        // from here.
        count = static_cast<uint32_t>(delivered);
    }
    // Blank tape has a sense key of its own, and its code carries none of the flags tested above.
    if ((detail & kBlankCheck) != 0) {
        endOfMedium = true;
        count = 0;
        return false;
    }
    return true;
}
