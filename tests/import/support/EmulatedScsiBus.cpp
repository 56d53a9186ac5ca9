#include "import/support/EmulatedScsiBus.h"

#include "import/scsi/ScsiAccess.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t kOpTestUnitReady = 0x00;
constexpr uint8_t kOpRewind = 0x01;
constexpr uint8_t kOpReadBlockLimits = 0x05;
constexpr uint8_t kOpRead6 = 0x08;
constexpr uint8_t kOpSpace = 0x11;
constexpr uint8_t kOpInquiry = 0x12;
constexpr uint8_t kOpStartStop = 0x1B;
constexpr uint8_t kOpReadCapacity = 0x25;
constexpr uint8_t kOpRead10 = 0x28;
constexpr uint8_t kOpLocate = 0x2B;

/// Additional sense codes.
constexpr uint8_t kInvalidOpcode = 0x20;
constexpr uint8_t kAddressOutOfRange = 0x21;
constexpr uint8_t kInvalidField = 0x24;
constexpr uint8_t kPowerOn = 0x29;
constexpr uint8_t kNoMedium = 0x3A;
constexpr uint8_t kEndOfData = 0x00;
constexpr uint8_t kEndOfDataQualifier = 0x05;

constexpr uint8_t kFilemarkFlag = 0x80;
constexpr uint8_t kEndOfMediumFlag = 0x40;
constexpr uint8_t kIncorrectLengthFlag = 0x20;

uint32_t Get24(const uint8_t* bytes)
{
    return uint32_t{bytes[0]} << 16 | uint32_t{bytes[1]} << 8 | bytes[2];
}

uint32_t Get32(const uint8_t* bytes)
{
    return uint32_t{bytes[0]} << 24 | Get24(bytes + 1);
}

void Put32(uint8_t* bytes, uint32_t value)
{
    for (int index = 3; index >= 0; --index, value >>= 8)
        bytes[index] = static_cast<uint8_t>(value);
}

void PutField(uint8_t* bytes, const std::string& text, size_t width)
{
    std::memset(bytes, ' ', width);
    std::memcpy(bytes, text.data(), std::min(width, text.size()));
}

class MEmulatedNode final : public MScsiNode {
public:
    MEmulatedNode(const MScsiUnitAddress& address, MEmulatedUnit& unit)
        : m_address(address)
        , m_unit(unit)
    {
    }

    [[nodiscard]] MScsiUnitAddress GetAddress() const override { return m_address; }
    [[nodiscard]] uint8_t GetPeripheralType() const override { return m_unit.GetPeripheralType(); }
    [[nodiscard]] int Execute(MScsiPassThrough& command) override
    {
        m_unit.Answer(command);
        return 0;
    }

private:
    MScsiUnitAddress m_address;
    MEmulatedUnit& m_unit;
};

} // namespace

MEmulatedUnit::MEmulatedUnit(uint8_t peripheralType, bool removable, MEmulatedIdentity identity)
    : m_type(peripheralType)
    , m_removable(removable)
    , m_identity(std::move(identity))
{
}

Bytes MEmulatedUnit::MakeSense(uint8_t key, uint8_t flags, int32_t information, bool valid, uint8_t asc,
                               uint8_t ascq)
{
    Bytes sense(18, 0);
    sense[0] = static_cast<uint8_t>(0x70 | (valid ? 0x80 : 0));
    sense[2] = static_cast<uint8_t>(flags | (key & 0x0F));
    Put32(sense.data() + 3, static_cast<uint32_t>(information));
    sense[7] = 10;
    sense[12] = asc;
    sense[13] = ascq;
    return sense;
}

void MEmulatedUnit::FailNext(uint8_t status, Bytes sense)
{
    m_failures.emplace_back(status, std::move(sense));
}

void MEmulatedUnit::Answer(MScsiPassThrough& command)
{
    m_log.emplace_back(command.cdb, command.cdb + command.cdbLength);
    m_lastDirection = command.direction;
    command.scsiStatus = kGood;
    command.senseWritten = 0;
    command.residual = command.dataLength;
    if (!m_failures.empty()) {
        auto [status, sense] = std::move(m_failures.front());
        m_failures.pop_front();
        command.scsiStatus = status;
        if (status == kCheckCondition)
            Check(command, sense);
        return;
    }
    // An inquiry is answered even while a unit attention is due.
    if (command.cdb[0] == kOpInquiry)
        return AnswerInquiry(command);
    if (m_attentions > 0) {
        --m_attentions;
        return Check(command, MakeSense(SenseKey::kUnitAttention, 0, 0, true, kPowerOn));
    }
    if (!Perform(command))
        Check(command, MakeSense(SenseKey::kIllegalRequest, 0, 0, true, kInvalidOpcode));
}

void MEmulatedUnit::AnswerInquiry(MScsiPassThrough& command) const
{
    Bytes data(36, 0);
    data[0] = m_type;
    data[1] = m_removable ? 0x80 : 0;
    data[2] = 2;
    data[4] = 31;
    PutField(&data[8], m_identity.vendor, 8);
    PutField(&data[16], m_identity.product, 16);
    PutField(&data[32], m_identity.revision, 4);
    Deliver(command, data);
}

void MEmulatedUnit::Check(MScsiPassThrough& command, const Bytes& sense)
{
    command.scsiStatus = kCheckCondition;
    if (command.sense) {
        const size_t count = std::min<size_t>(command.senseLength, sense.size());
        std::memcpy(command.sense, sense.data(), count);
        command.senseWritten = static_cast<uint8_t>(count);
    }
}

void MEmulatedUnit::Deliver(MScsiPassThrough& command, ByteSpan bytes)
{
    const size_t count = std::min<size_t>(command.dataLength, bytes.size());
    if (count > 0 && command.data)
        std::memcpy(command.data, bytes.data(), count);
    command.residual = command.dataLength - static_cast<uint32_t>(count);
}

MEmulatedTape::MEmulatedTape(MEmulatedIdentity identity)
    : MEmulatedUnit(1, true, std::move(identity))
{
}

MEmulatedTape& MEmulatedTape::AddRecord(Bytes record)
{
    m_items.push_back({false, std::move(record)});
    return *this;
}

MEmulatedTape& MEmulatedTape::AddFilemark()
{
    m_items.push_back({true, {}});
    return *this;
}

MEmulatedTape& MEmulatedTape::AddFile(const std::vector<Bytes>& records)
{
    for (const Bytes& record : records)
        AddRecord(record);
    return AddFilemark();
}

void MEmulatedTape::SetBlockLimits(uint32_t minimum, uint32_t maximum)
{
    m_minimumBlock = minimum;
    m_maximumBlock = maximum;
}

bool MEmulatedTape::Perform(MScsiPassThrough& command)
{
    const uint8_t opcode = command.cdb[0];
    if (opcode != kOpReadBlockLimits && opcode != kOpTestUnitReady && !m_present) {
        Check(command, MakeSense(SenseKey::kNotReady, 0, 0, true, kNoMedium));
        return true;
    }
    switch (opcode) {
    case kOpTestUnitReady:
        if (!m_present)
            Check(command, MakeSense(SenseKey::kNotReady, 0, 0, true, kNoMedium));
        return true;
    case kOpRewind:
        m_position = 0;
        return true;
    case kOpReadBlockLimits: {
        const uint8_t limits[6] = {0,
                                   static_cast<uint8_t>(m_maximumBlock >> 16),
                                   static_cast<uint8_t>(m_maximumBlock >> 8),
                                   static_cast<uint8_t>(m_maximumBlock),
                                   static_cast<uint8_t>(m_minimumBlock >> 8),
                                   static_cast<uint8_t>(m_minimumBlock)};
        Deliver(command, limits);
        return true;
    }
    case kOpRead6:
        Read(command);
        return true;
    case kOpSpace:
        Space(command);
        return true;
    case kOpLocate: {
        const uint32_t address = Get32(command.cdb + 3);
        if (address > m_items.size())
            Check(command, MakeSense(SenseKey::kBlankCheck, kEndOfMediumFlag, 0, true, kEndOfData,
                                     kEndOfDataQualifier));
        else
            m_position = address;
        return true;
    }
    default:
        return false;
    }
}

void MEmulatedTape::Read(MScsiPassThrough& command)
{
    if ((command.cdb[1] & 1) != 0) {
        // Fixed-block reads are not what these tapes hold.
        Check(command, MakeSense(SenseKey::kIllegalRequest, 0, 0, true, kInvalidField));
        return;
    }
    const uint32_t length = Get24(command.cdb + 2);
    if (m_position >= m_endOfMedium) {
        constexpr uint8_t kEndOfMediumDetected = 0x02;
        Check(command, MakeSense(SenseKey::kNoSense, kEndOfMediumFlag, static_cast<int32_t>(length), true, 0,
                                 kEndOfMediumDetected));
        return;
    }
    if (m_position >= m_items.size()) {
        Check(command, MakeSense(SenseKey::kBlankCheck, 0, static_cast<int32_t>(length), true, kEndOfData,
                                 kEndOfDataQualifier));
        return;
    }
    const Item& item = m_items[m_position++];
    if (item.filemark) {
        Check(command,
              MakeSense(SenseKey::kNoSense, kFilemarkFlag, static_cast<int32_t>(length), true, 0, 1));
        return;
    }
    Deliver(command, ByteSpan(item.bytes).first(std::min<size_t>(length, item.bytes.size())));
    if (item.bytes.size() != length) {
        const auto residue = static_cast<int32_t>(int64_t{length} - std::ssize(item.bytes));
        Check(command, MakeSense(SenseKey::kNoSense, kIncorrectLengthFlag, residue));
    }
}

void MEmulatedTape::Space(MScsiPassThrough& command)
{
    const uint8_t code = command.cdb[1] & 7;
    int32_t count = static_cast<int32_t>(Get24(command.cdb + 2) << 8) >> 8;
    const Bytes endOfData =
        MakeSense(SenseKey::kBlankCheck, kEndOfMediumFlag, count, true, kEndOfData, kEndOfDataQualifier);
    if (code == 3) {
        m_position = m_items.size();
        return;
    }
    const bool forward = count >= 0;
    for (; count != 0; count += forward ? -1 : 1) {
        if (forward) {
            if (m_position >= m_items.size())
                return Check(command, endOfData);
            const bool filemark = m_items[m_position++].filemark;
            // Spacing over blocks stops after a filemark, spacing over filemarks passes the blocks.
            if (code == 0 && filemark)
                return Check(command, MakeSense(SenseKey::kNoSense, kFilemarkFlag, count - 1));
            if (code == 1 && !filemark)
                ++count;
        } else {
            if (m_position == 0)
                return Check(command, MakeSense(SenseKey::kNoSense, kEndOfMediumFlag, -count));
            const bool filemark = m_items[--m_position].filemark;
            if (code == 0 && filemark)
                return Check(command, MakeSense(SenseKey::kNoSense, kFilemarkFlag, -count - 1));
            if (code == 1 && !filemark)
                --count;
        }
    }
}

MEmulatedDisc::MEmulatedDisc(ScsiUnitKind kind, Bytes image, uint32_t blockSize, MEmulatedIdentity identity)
    : MEmulatedUnit(kind == ScsiUnitKind::WriteOnce ? 4
                    : kind == ScsiUnitKind::CdRom   ? 5
                    : kind == ScsiUnitKind::Optical ? 7
                                                    : 0,
                    kind != ScsiUnitKind::FixedDisk, std::move(identity))
    , m_image(std::move(image))
    , m_blockSize(blockSize)
{
}

void MEmulatedDisc::WriteAt(size_t offset, ByteSpan bytes)
{
    if (m_image.size() < offset + bytes.size())
        m_image.resize(offset + bytes.size());
    std::copy(bytes.begin(), bytes.end(), m_image.begin() + static_cast<std::ptrdiff_t>(offset));
}

uint64_t MEmulatedDisc::GetBlockCount() const
{
    return m_reportedBlocks != 0 ? m_reportedBlocks : (m_image.size() + m_blockSize - 1) / m_blockSize;
}

bool MEmulatedDisc::Perform(MScsiPassThrough& command)
{
    const uint8_t opcode = command.cdb[0];
    if (opcode != kOpStartStop && !m_present) {
        Check(command, MakeSense(SenseKey::kNotReady, 0, 0, true, kNoMedium));
        return true;
    }
    switch (opcode) {
    case kOpTestUnitReady:
        return true;
    case kOpStartStop:
        m_started = (command.cdb[4] & 1) != 0;
        return true;
    case kOpReadCapacity: {
        uint8_t capacity[8] = {};
        const uint64_t last = GetBlockCount() == 0 ? 0 : GetBlockCount() - 1;
        Put32(capacity, static_cast<uint32_t>(std::min<uint64_t>(last, UINT32_MAX)));
        Put32(capacity + 4, m_blockSize);
        Deliver(command, capacity);
        return true;
    }
    case kOpRead6: {
        const uint32_t address =
            (uint32_t{command.cdb[1]} & 0x1F) << 16 | uint32_t{command.cdb[2]} << 8 | command.cdb[3];
        Read(command, address, command.cdb[4] == 0 ? 256 : command.cdb[4]);
        return true;
    }
    case kOpRead10:
        Read(command, Get32(command.cdb + 2), uint32_t{command.cdb[7]} << 8 | command.cdb[8]);
        return true;
    default:
        return false;
    }
}

void MEmulatedDisc::Read(MScsiPassThrough& command, uint64_t address, uint32_t blocks)
{
    if (address + blocks > GetBlockCount() || uint64_t{blocks} * m_blockSize > command.dataLength) {
        Check(command, MakeSense(SenseKey::kIllegalRequest, 0, 0, true, kAddressOutOfRange));
        return;
    }
    Bytes data(uint64_t{blocks} * m_blockSize, 0);
    const uint64_t start = address * m_blockSize;
    if (start < m_image.size()) {
        const size_t count = std::min<size_t>(data.size(), m_image.size() - start);
        std::copy_n(m_image.begin() + static_cast<std::ptrdiff_t>(start), count, data.begin());
    }
    Deliver(command, data);
}

MEmulatedScsiBus::MEmulatedScsiBus()
    : m_previous(SetScsiTransport(this))
{
    theScsiDeviceNames.clear();
}

MEmulatedScsiBus::~MEmulatedScsiBus()
{
    SetScsiTransport(m_previous);
    // The names of this bus mean nothing to the next test.
    theScsiDeviceNames.clear();
}

MEmulatedTape& MEmulatedScsiBus::AddTape(const MScsiUnitAddress& address, MEmulatedIdentity identity)
{
    return static_cast<MEmulatedTape&>(
        AddUnit(address, std::make_unique<MEmulatedTape>(std::move(identity))));
}

MEmulatedDisc& MEmulatedScsiBus::AddDisc(const MScsiUnitAddress& address, ScsiUnitKind kind, Bytes image,
                                         uint32_t blockSize, MEmulatedIdentity identity)
{
    return static_cast<MEmulatedDisc&>(AddUnit(
        address, std::make_unique<MEmulatedDisc>(kind, std::move(image), blockSize, std::move(identity))));
}

MEmulatedUnit& MEmulatedScsiBus::AddUnit(const MScsiUnitAddress& address, std::unique_ptr<MEmulatedUnit> unit)
{
    m_nodes.push_back({address, std::move(unit)});
    return *m_nodes.back().unit;
}

void MEmulatedScsiBus::AddUnopenableNode()
{
    m_nodes.push_back({{}, nullptr});
}

std::string MEmulatedScsiBus::GetNodeName(const MEmulatedUnit& unit) const
{
    for (size_t index = 0; index < m_nodes.size(); ++index) {
        if (m_nodes[index].unit.get() == &unit)
            return "sg" + std::to_string(index);
    }
    return {};
}

std::vector<std::string> MEmulatedScsiBus::ListDeviceNames()
{
    std::vector<std::string> names;
    for (size_t index = 0; index < m_nodes.size(); ++index)
        names.push_back("sg" + std::to_string(index));
    return names;
}

std::unique_ptr<MScsiNode> MEmulatedScsiBus::Open(const std::string& name)
{
    for (size_t index = 0; index < m_nodes.size(); ++index) {
        if (name == "sg" + std::to_string(index) && m_nodes[index].unit)
            return std::make_unique<MEmulatedNode>(m_nodes[index].address, *m_nodes[index].unit);
    }
    return nullptr;
}
