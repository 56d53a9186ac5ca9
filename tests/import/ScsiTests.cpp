#include "import/scsi/MScsiAdapterSet.h"
#include "import/scsi/MScsiOptical.h"
#include "import/scsi/MScsiTape.h"
#include "import/scsi/ScsiAccess.h"
#include "import/support/EmulatedScsiBus.h"
#include "import/support/HandLaidDisc.h"

#include <gmock/gmock.h>

using namespace testing;

namespace {

/// The one device that the bus's only unit gives.
template <class Device>
Device& OnlyDevice(MScsiAdapterSet& set)
{
    EXPECT_EQ(set.GetAdapterCount(), 1);
    EXPECT_EQ(set.GetList(0).GetDeviceCount(), 1);
    return dynamic_cast<Device&>(set.GetList(0).GetDevice(0));
}

TEST(ScsiDeviceList, ListsTapesAndDiscsOfEveryHostButNoCdRom)
{
    MEmulatedScsiBus bus;
    bus.AddUnopenableNode();
    MEmulatedTape& tape = bus.AddTape({.host = 2, .target = 4}, {.vendor = "TAPER   ", .product = "DLT"});
    tape.SetBlockLimits(8192, 8192);
    MEmulatedDisc& removable =
        bus.AddDisc({.host = 2, .target = 1}, ScsiUnitKind::RemovableDisk, {}, 512, {.vendor = "ZIPPY"});
    bus.AddDisc({.host = 2, .target = 6}, ScsiUnitKind::CdRom, {}, 2048);
    bus.AddDisc({.host = 7, .target = 20}, ScsiUnitKind::FixedDisk, {}, 512);
    MEmulatedDisc& worm = bus.AddDisc({.host = 7, .target = 3}, ScsiUnitKind::WriteOnce, {}, 1024,
                                      {.product = "                "});

    MScsiAdapterSet set;
    EXPECT_TRUE(set.ScanAll());
    // Hosts 2 and 7 are numbered without the gap; the list follows the target ids.
    ASSERT_EQ(set.GetAdapterCount(), 2);
    const MScsiDeviceList& first = set.GetList(0);
    ASSERT_EQ(first.GetDeviceCount(), 2);
    EXPECT_EQ(first.GetDevice(0).GetPeripheralType(), ScsiPeripheral::kOptical);
    EXPECT_EQ(first.GetDevice(0).GetVendorId(), "ZIPPY");
    EXPECT_EQ(first.GetDevice(0).GetTargetId(), 1);
    const auto& listedTape = dynamic_cast<const MScsiTape&>(first.GetDevice(1));
    EXPECT_EQ(listedTape.GetVendorId(), "TAPER");
    EXPECT_EQ(listedTape.GetProductId(), "DLT");
    EXPECT_TRUE(listedTape.IsFixedBlock());
    EXPECT_EQ(listedTape.GetMaximumBlockLength(), 8192U);

    const MScsiDeviceList& second = set.GetList(1);
    EXPECT_GE(second.GetMaximumTargets(), 21);
    ASSERT_EQ(second.GetDeviceCount(), 2);
    EXPECT_EQ(second.GetDevice(0).GetPeripheralType(), ScsiPeripheral::kWriteOnce);
    EXPECT_EQ(second.GetDevice(0).GetProductId(), "");
    EXPECT_NE(dynamic_cast<const MScsiOptical*>(&second.GetDevice(0)), nullptr);
    EXPECT_EQ(second.GetDevice(1).GetPeripheralType(), ScsiPeripheral::kDisk);
    EXPECT_EQ(second.GetDevice(1).GetTargetId(), 20);

    // A write-once unit is started, a removable disk is not.
    EXPECT_TRUE(worm.IsStarted());
    EXPECT_FALSE(removable.IsStarted());
}

TEST(ScsiDeviceList, VariableBlockTapeAndAnAdapterThatDoesNotAnswer)
{
    MEmulatedScsiBus bus;
    bus.AddTape({.host = 0}).SetBlockLimits(1, 65535);
    bus.AddTape({.host = 1});
    MScsiAdapterSet set;
    ASSERT_EQ(set.GetAdapterCount(), 2);

    // The first adapter refuses its inquiry: the second is scanned all the same.
    static ScsiCommandEntry real;
    real = SendASPI32Command;
    SendASPI32Command = [](MScsiRequestHeader* request) -> uint32_t {
        if (request->command == ScsiRequestCode::AdapterInquiry && request->hostAdapter == 0) {
            request->status = ScsiRequestStatus::kNoDevice;
            return 0;
        }
        return real(request);
    };
    EXPECT_FALSE(set.ScanAll());
    SendASPI32Command = real;
    EXPECT_EQ(set.GetList(0).GetDeviceCount(), 0);
    ASSERT_EQ(set.GetList(1).GetDeviceCount(), 1);

    EXPECT_TRUE(set.GetList(0).Scan());
    const auto& tape = dynamic_cast<const MScsiTape&>(set.GetList(0).GetDevice(0));
    EXPECT_FALSE(tape.IsFixedBlock());
    EXPECT_EQ(tape.GetMinimumBlockLength(), 1U);
}

TEST(ScsiAccess, BindsOnceAndOpensOnlyNamesWithAccess)
{
    MEmulatedScsiBus bus;
    bus.AddTape({.host = 3});
    bus.AddTape({.host = 4});
    BuildDosDeviceList(true);
    ASSERT_EQ(theScsiDeviceNames.size(), 2U);
    MScsiUserSettings(theScsiDeviceNames[0]).SetDeviceAccess(false);

    BindScsiAccess();
    ASSERT_NE(SendASPI32Command, nullptr);
    EXPECT_EQ(GetScsiAdapterCount(), 1U);
    // A second binding keeps the table that the first one built.
    MScsiUserSettings(theScsiDeviceNames[0]).SetDeviceAccess(true);
    BindScsiAccess();
    EXPECT_EQ(GetScsiAdapterCount(), 1U);
    ReleaseScsiAccess();
    ReleaseScsiAccess();
    EXPECT_EQ(SendASPI32Command, nullptr);
    EXPECT_EQ(GetScsiAdapterCount(), 0U);

    // The next first binding builds the table anew.
    BindScsiAccess();
    EXPECT_EQ(GetScsiAdapterCount(), 2U);
    ReleaseScsiAccess();
}

TEST(ScsiAccess, RequestsForMissingAdaptersUnitsAndCommands)
{
    MEmulatedScsiBus bus;
    MEmulatedTape& tape = bus.AddTape({.host = 0, .target = 2});
    MScsiAdapterSet set;
    ASSERT_NE(SendASPI32Command, nullptr);

    MDeviceTypeRequest type;
    type.target = 2;
    SendASPI32Command(&type.header);
    EXPECT_EQ(type.header.status, ScsiRequestStatus::kDone);
    EXPECT_EQ(type.deviceType, ScsiPeripheral::kTape);

    const struct {
        uint8_t adapter;
        uint8_t target;
        ScsiRequestCode command;
        uint8_t status;
    } cases[] = {
        {1, 2, ScsiRequestCode::ExecuteCommand, ScsiRequestStatus::kInvalidHostAdapter},
        {0, 3, ScsiRequestCode::ExecuteCommand, ScsiRequestStatus::kNoDevice},
        {0, 2, static_cast<ScsiRequestCode>(9), ScsiRequestStatus::kInvalidCommand},
    };
    for (const auto& c : cases) {
        MExecuteRequest request;
        request.header.command = c.command;
        request.header.hostAdapter = c.adapter;
        request.target = c.target;
        SendASPI32Command(&request.header);
        EXPECT_EQ(request.header.status, c.status) << int{c.target};
    }

    // Sense bytes arrive only as far as they were asked for; the direction follows the flags.
    const struct {
        uint8_t flags;
        uint8_t senseLength;
        ScsiDirection direction;
    } transfers[] = {
        {ScsiRequestFlags::kDataIn, 14, ScsiDirection::In},
        {ScsiRequestFlags::kDataOut, 0, ScsiDirection::Out},
        {0, 16, ScsiDirection::None},
    };
    for (const auto& transfer : transfers) {
        tape.FailNext(MEmulatedUnit::kCheckCondition, Bytes(18, 0xF0));
        MExecuteRequest request;
        request.header.flags = transfer.flags;
        request.target = 2;
        request.senseLength = transfer.senseLength;
        request.cdbLength = 6;
        SendASPI32Command(&request.header);
        EXPECT_EQ(request.header.status, ScsiRequestStatus::kError);
        EXPECT_EQ(request.targetStatus, MEmulatedUnit::kCheckCondition);
        EXPECT_EQ(std::count(std::begin(request.sense), std::end(request.sense), 0xF0), transfer.senseLength);
        EXPECT_EQ(tape.GetLastDirection(), transfer.direction);
    }

    MScsiDevice missing(0, 9);
    EXPECT_FALSE(missing.TestUnitReady());
    EXPECT_EQ(missing.GetLastError(), 0x22000U);
    MScsiDevice beyond(5, 2);
    EXPECT_FALSE(beyond.TestUnitReady());
    EXPECT_EQ(beyond.GetLastError(), 0x21E00U);
}

TEST(ScsiDevice, ErrorCodesFollowTheRequestStatus)
{
    // Statuses that only a request manager of its own gives, besides those of the system's nodes.
    const struct {
        uint8_t status;
        uint8_t targetStatus;
        uint32_t code;
    } cases[] = {
        {0, 0, 0x62300},     {1, 0, 0},           {1, 8, 0x61800},    {2, 0, 0x21D00},    {3, 0, 0x21100},
        {4, 0, 0},           {4, 0x28, 0x20300},  {0x80, 0, 0x30200}, {0x81, 0, 0x21E00}, {0x82, 0, 0x22000},
        {0xE0, 0, 0x31F00},  {0xE1, 0, 0x20000},  {0xE2, 0, 0x21700}, {0xE4, 0, 0x22400}, {0xE6, 0, 0x20000},
        {0xE3, 0, 0xFFFF00}, {0x05, 0, 0xFFFF00},
    };
    MScsiDevice device(0, 1);
    for (const auto& c : cases) {
        device.SetLastError(0x08, 0x11, c.targetStatus, c.status);
        EXPECT_EQ(device.GetLastError(), c.code) << std::hex << int{c.status} << " " << int{c.targetStatus};
        EXPECT_EQ(device.GetLastCommand(), 0x08);
    }
}

TEST(ScsiDevice, ErrorCodesFollowTheSenseData)
{
    MEmulatedScsiBus bus;
    MEmulatedTape& unit = bus.AddTape({});
    MScsiAdapterSet set;
    set.ScanAll();
    MScsiTape& tape = OnlyDevice<MScsiTape>(set);

    using Unit = MEmulatedUnit;
    const struct {
        uint8_t status;
        Bytes sense;
        uint32_t code;
    } cases[] = {
        {Unit::kCheckCondition, Unit::MakeSense(SenseKey::kNoSense, 0x80), 0x10002},
        {Unit::kCheckCondition, Unit::MakeSense(SenseKey::kNoSense, 0x40), 0x10004},
        {Unit::kCheckCondition, Unit::MakeSense(SenseKey::kNoSense, 0xA0), 0x10003},
        {Unit::kCheckCondition, Unit::MakeSense(SenseKey::kNoSense, 0x20, 0, false), 0x10080},
        {Unit::kCheckCondition, Unit::MakeSense(1), 0},
        {Unit::kCheckCondition, Unit::MakeSense(SenseKey::kNotReady), 0x21600},
        {Unit::kCheckCondition, Unit::MakeSense(SenseKey::kMediumError), 0x21500},
        {Unit::kCheckCondition, Unit::MakeSense(4), 0x21400},
        {Unit::kCheckCondition, Unit::MakeSense(SenseKey::kIllegalRequest), 0x30200},
        {Unit::kCheckCondition, Unit::MakeSense(SenseKey::kUnitAttention), 0x50000},
        {Unit::kCheckCondition, Unit::MakeSense(7), 0x21300},
        {Unit::kCheckCondition, Unit::MakeSense(SenseKey::kBlankCheck), 0x10008},
        {Unit::kCheckCondition, Unit::MakeSense(9), 0x10010},
        {Unit::kCheckCondition, Unit::MakeSense(11), 0x21100},
        {Unit::kCheckCondition, Unit::MakeSense(13), 0x21000},
        {Unit::kCheckCondition, Unit::MakeSense(14), 0xFFFF00},
        {Unit::kCheckCondition, {0x00, 0, 0x03, 0}, 0x40000},
        {8, {}, 0x61800},
        {0x28, {}, 0x20300},
        {0x18, {}, 0x2FF00},
        {0x40, {}, 0xFFFF00},
    };
    for (const auto& c : cases) {
        unit.FailNext(c.status, c.sense);
        EXPECT_FALSE(tape.TestUnitReady());
        EXPECT_EQ(tape.GetLastError(), c.code) << std::hex << c.code;
        EXPECT_EQ(tape.GetLastCommand(), 0x00);
    }
    // A check condition whose sense was not wanted leaves the sense area as it was.
    EXPECT_TRUE(tape.TestUnitReady());
    EXPECT_EQ(tape.GetLastError(), 0U);
    EXPECT_THAT(tape.GetSenseData(), Each(0));
}

TEST(ScsiTape, ReadsRecordsFilemarksAndBlankTape)
{
    MEmulatedScsiBus bus;
    MEmulatedTape& unit = bus.AddTape({});
    const Bytes record = Pattern(1000, 3);
    unit.AddFile({record, Pattern(9000, 5)}).AddRecord(Pattern(10, 1));
    MScsiAdapterSet set;
    set.ScanAll();
    MScsiTape& tape = OnlyDevice<MScsiTape>(set);

    Bytes buffer(8192);
    uint32_t count = 1;
    bool end = true;
    bool filemark = true;
    ASSERT_TRUE(tape.ReadRecord(buffer.data(), 8192, count, end, filemark));
    EXPECT_EQ(count, 1000U);
    EXPECT_FALSE(end || filemark);
    EXPECT_TRUE(std::equal(record.begin(), record.end(), buffer.begin()));

    // Longer than the buffer: its rest would be lost.
    EXPECT_FALSE(tape.ReadRecord(buffer.data(), 8192, count, end, filemark));
    EXPECT_EQ(count, 0U);

    EXPECT_TRUE(tape.ReadRecord(buffer.data(), 8192, count, end, filemark));
    EXPECT_TRUE(filemark);
    EXPECT_FALSE(end);
    EXPECT_EQ(count, 0U);

    // Unit attentions are sat out.
    unit.RaiseUnitAttention(2);
    EXPECT_TRUE(tape.ReadRecord(buffer.data(), 8192, count, end, filemark));
    EXPECT_EQ(count, 10U);

    EXPECT_FALSE(tape.ReadRecord(buffer.data(), 8192, count, end, filemark));
    EXPECT_TRUE(end);
    EXPECT_EQ(count, 0U);

    // The physical end of the medium.
    ASSERT_TRUE(tape.Rewind());
    unit.SetEndOfMedium(1);
    EXPECT_TRUE(tape.ReadRecord(buffer.data(), 8192, count, end, filemark));
    EXPECT_TRUE(tape.ReadRecord(buffer.data(), 8192, count, end, filemark));
    EXPECT_TRUE(end);
    EXPECT_FALSE(filemark);
    EXPECT_EQ(count, 0U);
    unit.SetEndOfMedium(SIZE_MAX);

    // But not for ever.
    ASSERT_TRUE(tape.Rewind());
    unit.RaiseUnitAttention(1000);
    const size_t before = unit.GetCommandLog().size();
    EXPECT_FALSE(tape.ReadRecord(buffer.data(), 8192, count, end, filemark));
    EXPECT_EQ(unit.GetCommandLog().size() - before, size_t{MScsiTape::kAttentionRetries} + 1);
}

TEST(ScsiTape, PositionsBySpaceAndLocate)
{
    MEmulatedScsiBus bus;
    MEmulatedTape& unit = bus.AddTape({});
    unit.AddFile({Pattern(10, 0)}).AddFile({Pattern(20, 0), Pattern(30, 0)}).AddFile({Pattern(40, 0)});
    MScsiAdapterSet set;
    set.ScanAll();
    MScsiTape& tape = OnlyDevice<MScsiTape>(set);

    ASSERT_TRUE(tape.Space(2, 1));
    EXPECT_EQ(unit.GetPosition(), 5U);
    ASSERT_TRUE(tape.Space(1, 0));
    ASSERT_TRUE(tape.Space(-1, 0));
    EXPECT_EQ(unit.GetPosition(), 5U);
    EXPECT_EQ(Bytes(unit.GetCommandLog().back()), (Bytes{0x11, 0x00, 0xFF, 0xFF, 0xFF, 0x00}));
    ASSERT_TRUE(tape.Locate(2, 0, false, false));
    EXPECT_EQ(unit.GetPosition(), 2U);
    EXPECT_EQ(unit.GetCommandLog().back(), (Bytes{0x2B, 0, 0, 0, 0, 0, 2, 0, 0, 0}));
    EXPECT_FALSE(tape.Space(10, 1));
    EXPECT_EQ(tape.GetLastError(), 0x10008U);
}

TEST(ScsiOptical, ReadsBytesFromPhysicalBlocks)
{
    MEmulatedScsiBus bus;
    const Bytes image = Pattern(512 * 300, 11);
    MEmulatedDisc& unit = bus.AddDisc({}, ScsiUnitKind::Optical, image, 512);
    MScsiAdapterSet set;
    set.ScanAll();
    MScsiOptical& disc = OnlyDevice<MScsiOptical>(set);
    ASSERT_TRUE(disc.TestUnitReady());
    EXPECT_EQ(disc.GetBlockCount(), 300U);
    EXPECT_EQ(disc.GetPhysicalBlockSize(), 512U);
    ASSERT_EQ(disc.GetLogicalBlockSize(), 1024U);

    Bytes buffer(512 * 300);
    ASSERT_EQ(disc.ReadBytes(buffer.data(), 1, 100), 100);
    EXPECT_EQ(unit.GetCommandLog().back(), (Bytes{0x08, 0, 0, 2, 1, 0}));
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 100, image.begin() + 1024));

    ASSERT_EQ(disc.ReadBytes(buffer.data(), 0, 600), 600);
    EXPECT_EQ(unit.GetCommandLog().back(), (Bytes{0x08, 0, 0, 0, 2, 0}));

    // 64 physical blocks while more than 64 KiB remain, then the rest in one transfer.
    const size_t before = unit.GetCommandLog().size();
    ASSERT_EQ(disc.ReadBlocks(buffer.data(), 3, 70), 70 * 1024);
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 70 * 1024, image.begin() + 3 * 1024));
    ASSERT_EQ(unit.GetCommandLog().size() - before, 2U);
    EXPECT_EQ(unit.GetCommandLog()[before][4], 64);
    EXPECT_EQ(unit.GetCommandLog()[before + 1][4], 76);

    EXPECT_EQ(disc.ReadBlocks(buffer.data(), 0, 0), 0);
    EXPECT_EQ(disc.ReadBlocks(buffer.data(), 149, 2), -1);
}

TEST(ScsiOptical, LargePhysicalBlocksStillFitTheTransferBuffer)
{
    MEmulatedScsiBus bus;
    const Bytes image = Pattern(4096 * 40, 17);
    MEmulatedDisc& unit = bus.AddDisc({}, ScsiUnitKind::Optical, image, 4096);
    MScsiAdapterSet set;
    set.ScanAll();
    MScsiOptical& disc = OnlyDevice<MScsiOptical>(set);
    ASSERT_TRUE(disc.TestUnitReady());

    Bytes buffer(100000);
    const size_t before = unit.GetCommandLog().size();
    ASSERT_EQ(disc.ReadBytes(buffer.data(), 5, std::ssize(buffer)), std::ssize(buffer));
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), image.begin() + 5 * 1024));
    // 16 blocks of 4096 bytes fill the buffer; 64 would overrun it.
    ASSERT_EQ(unit.GetCommandLog().size() - before, 2U);
    EXPECT_EQ(unit.GetCommandLog()[before][4], 16);
}

TEST(ScsiOptical, ABlockSizeThatNoDiscHasIsNoReadyMedium)
{
    MEmulatedScsiBus bus;
    // Blocks of 1 MiB would still be read; 1 GiB would take that much memory for every read.
    bus.AddDisc({.target = 0}, ScsiUnitKind::Optical, Bytes(8), uint32_t{1} << 20);
    bus.AddDisc({.target = 1}, ScsiUnitKind::Optical, Bytes(8), uint32_t{1} << 30);
    MScsiAdapterSet set;
    set.ScanAll();
    ASSERT_EQ(set.GetList(0).GetDeviceCount(), 2);
    auto& largest = dynamic_cast<MScsiOptical&>(set.GetList(0).GetDevice(0));
    auto& faulty = dynamic_cast<MScsiOptical&>(set.GetList(0).GetDevice(1));
    ASSERT_TRUE(largest.TestUnitReady());
    EXPECT_EQ(largest.GetPhysicalBlockSize(), uint32_t{1} << 20);
    EXPECT_FALSE(faulty.TestUnitReady());
    EXPECT_EQ(faulty.GetPhysicalBlockSize(), 512U);
}

TEST(ScsiOptical, LargeDiscsAreReadBeyondTheShortAddress)
{
    MEmulatedScsiBus bus;
    MEmulatedDisc& unit = bus.AddDisc({}, ScsiUnitKind::Optical, {}, 512);
    // Nine GiB: byte positions need more than 32 bits and blocks more than 21.
    unit.SetReportedBlocks(uint64_t{9} << 21);
    MScsiAdapterSet set;
    set.ScanAll();
    MScsiOptical& disc = OnlyDevice<MScsiOptical>(set);
    ASSERT_TRUE(disc.TestUnitReady());

    Bytes buffer(2048);
    const uint32_t block = 0x480000;
    ASSERT_EQ(disc.ReadBlocks(buffer.data(), block, 2), 2048);
    // 0x480000 logical blocks of 1024 bytes are 0x900000 physical blocks of 512.
    EXPECT_EQ(unit.GetCommandLog().back(), (Bytes{0x28, 0, 0x00, 0x90, 0x00, 0x00, 0, 0, 4, 0}));
}

} // namespace
