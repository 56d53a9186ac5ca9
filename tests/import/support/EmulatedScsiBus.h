#pragma once

#include "core/io/MMemoryStream.h"
#include "platform/ScsiTransport.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

/// SCSI units that answer real command descriptor blocks in place of the system's generic SCSI nodes.
/// Construct an MEmulatedScsiBus in a test, add units at system addresses (hosts may have gaps), and lay
/// out their bytes; the bus is installed as the SCSI transport until it goes. Bind the SCSI access (or
/// build an MScsiAdapterSet) only after the units are in place.
///
///     MEmulatedScsiBus bus;
///     MEmulatedTape& tape = bus.AddTape({.host = 3, .target = 2});
///     tape.AddFile({header, image}).AddFile({other});   // records, each file ended by a filemark
///     MEmulatedDisc& disc = bus.AddDisc({.host = 3, .target = 5}, ScsiUnitKind::Optical, image, 512);

/// What a unit says of itself in its inquiry data.
struct MEmulatedIdentity {
    std::string vendor = "EMULATE";
    std::string product = "UNIT";
    std::string revision = "1.0";
};

/// Fixed-format sense keys.
namespace SenseKey {
constexpr uint8_t kNoSense = 0;
constexpr uint8_t kNotReady = 2;
constexpr uint8_t kMediumError = 3;
constexpr uint8_t kIllegalRequest = 5;
constexpr uint8_t kUnitAttention = 6;
constexpr uint8_t kBlankCheck = 8;
} // namespace SenseKey

/// One logical unit on the bus.
class MEmulatedUnit {
public:
    static constexpr uint8_t kGood = 0;
    static constexpr uint8_t kCheckCondition = 2;

    MEmulatedUnit(uint8_t peripheralType, bool removable, MEmulatedIdentity identity);
    virtual ~MEmulatedUnit() = default;

    /// Answers one command as the unit would.
    void Answer(MScsiPassThrough& command);

    /// The next command, whatever it is, ends with this status and these sense bytes.
    void FailNext(uint8_t status, Bytes sense = {});
    /// The next `count` commands report a unit attention (power on or medium change).
    void RaiseUnitAttention(int count = 1) { m_attentions += count; }
    /// Every CDB received, in order.
    [[nodiscard]] const std::vector<Bytes>& GetCommandLog() const { return m_log; }
    /// The data direction of the last command.
    [[nodiscard]] ScsiDirection GetLastDirection() const { return m_lastDirection; }
    [[nodiscard]] uint8_t GetPeripheralType() const { return m_type; }

    /// Fixed-format sense data: valid bit, the flags of byte 2 (0x80 filemark, 0x40 end of medium, 0x20
    /// incorrect length) with the key, and the information field of bytes 3..6.
    [[nodiscard]] static Bytes MakeSense(uint8_t key, uint8_t flags = 0, int32_t information = 0,
                                         bool valid = true, uint8_t asc = 0, uint8_t ascq = 0);

protected:
    /// Commands that the kind of unit knows; false for an unknown opcode (illegal request).
    virtual bool Perform(MScsiPassThrough& command) = 0;
    /// Ends the command with a check condition and the sense bytes.
    void Check(MScsiPassThrough& command, const Bytes& sense);
    /// Copies `bytes` into the command's data buffer, at most its length; the rest is residual.
    static void Deliver(MScsiPassThrough& command, ByteSpan bytes);

private:
    void AnswerInquiry(MScsiPassThrough& command) const;

    uint8_t m_type;
    bool m_removable;
    MEmulatedIdentity m_identity;
    int m_attentions = 0;
    std::deque<std::pair<uint8_t, Bytes>> m_failures;
    std::vector<Bytes> m_log;
    ScsiDirection m_lastDirection = ScsiDirection::None;
};

/// A tape of variable-length records and filemarks, blank after the last of them. It understands
/// READ BLOCK LIMITS, REWIND, SPACE (blocks, filemarks, end of data), LOCATE (the block address counts
/// records and filemarks from the start) and READ(6) in variable mode.
class MEmulatedTape final : public MEmulatedUnit {
public:
    explicit MEmulatedTape(MEmulatedIdentity identity = {.product = "TAPE"});

    MEmulatedTape& AddRecord(Bytes record);
    MEmulatedTape& AddFilemark();
    /// The records, then a filemark.
    MEmulatedTape& AddFile(const std::vector<Bytes>& records);
    void SetBlockLimits(uint32_t minimum, uint32_t maximum);
    /// Without a medium every medium command reports "not ready".
    void SetMediumPresent(bool present) { m_present = present; }
    /// The physical end of the medium lies before the record or filemark at `position`: a read there reports
    /// end of medium (no sense, with the end-of-medium flag) and delivers nothing.
    void SetEndOfMedium(size_t position) { m_endOfMedium = position; }

    /// The index of the next record or filemark; the count of them at blank tape.
    [[nodiscard]] size_t GetPosition() const { return m_position; }

protected:
    bool Perform(MScsiPassThrough& command) override;

private:
    struct Item {
        bool filemark = false;
        Bytes bytes;
    };

    void Read(MScsiPassThrough& command);
    void Space(MScsiPassThrough& command);

    std::vector<Item> m_items;
    size_t m_position = 0;
    uint32_t m_minimumBlock = 1;
    uint32_t m_maximumBlock = 0xFFFFFF;
    size_t m_endOfMedium = SIZE_MAX;
    bool m_present = true;
};

enum class ScsiUnitKind {
    /// Type 0, fixed.
    FixedDisk,
    /// Type 0 with the removable bit.
    RemovableDisk,
    /// Type 4.
    WriteOnce,
    /// Type 5.
    CdRom,
    /// Type 7.
    Optical,
};

/// A disc: a byte image served as blocks of `blockSize` bytes. It understands TEST UNIT READY,
/// READ CAPACITY(10), READ(6), READ(10) and START STOP UNIT. A read beyond the last block is an illegal
/// request; an image that is not a whole number of blocks reads as if padded with zeros.
class MEmulatedDisc final : public MEmulatedUnit {
public:
    MEmulatedDisc(ScsiUnitKind kind, Bytes image, uint32_t blockSize, MEmulatedIdentity identity = {});

    /// The bytes to lay out; reads see every change.
    [[nodiscard]] Bytes& GetImage() { return m_image; }
    void WriteAt(size_t offset, ByteSpan bytes);
    /// Reports this many blocks whatever the image holds; 0 counts the image. Blocks beyond the image
    /// read as zeros.
    void SetReportedBlocks(uint64_t blocks) { m_reportedBlocks = blocks; }
    void SetMediumPresent(bool present) { m_present = present; }
    [[nodiscard]] bool IsStarted() const { return m_started; }
    [[nodiscard]] uint32_t GetBlockSize() const { return m_blockSize; }

protected:
    bool Perform(MScsiPassThrough& command) override;

private:
    [[nodiscard]] uint64_t GetBlockCount() const;
    void Read(MScsiPassThrough& command, uint64_t address, uint32_t blocks);

    Bytes m_image;
    uint32_t m_blockSize;
    uint64_t m_reportedBlocks = 0;
    bool m_present = true;
    bool m_started = false;
};

/// The bus: a transport whose nodes "sg0", "sg1" ... are the units in the order they were added.
class MEmulatedScsiBus final : public MScsiTransport {
public:
    MEmulatedScsiBus();
    MEmulatedScsiBus(const MEmulatedScsiBus&) = delete;
    MEmulatedScsiBus& operator=(const MEmulatedScsiBus&) = delete;
    ~MEmulatedScsiBus() override;

    MEmulatedTape& AddTape(const MScsiUnitAddress& address, MEmulatedIdentity identity = {.product = "TAPE"});
    MEmulatedDisc& AddDisc(const MScsiUnitAddress& address, ScsiUnitKind kind, Bytes image,
                           uint32_t blockSize = 512, MEmulatedIdentity identity = {});
    MEmulatedUnit& AddUnit(const MScsiUnitAddress& address, std::unique_ptr<MEmulatedUnit> unit);
    /// A node that is listed but cannot be opened, as one without permission.
    void AddUnopenableNode();

    /// The node name of the unit.
    [[nodiscard]] std::string GetNodeName(const MEmulatedUnit& unit) const;

    [[nodiscard]] std::vector<std::string> ListDeviceNames() override;
    [[nodiscard]] std::unique_ptr<MScsiNode> Open(const std::string& name) override;

private:
    struct Node {
        MScsiUnitAddress address;
        std::unique_ptr<MEmulatedUnit> unit;
    };

    std::vector<Node> m_nodes;
    MScsiTransport* m_previous;
};
