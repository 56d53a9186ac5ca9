/*
 * Lists the directories and images of a disc whose label block passes the Philips layout test, and
 * reads the image data. The tree is made on demand in two stages: the volume scans the directory
 * area, and each directory reads its own image list when it is expanded. Both go through
 * AddRecords(), which lets each new entry judge by SetFromRecord() whether its record is in use.
 * Transfers ask for whole logical blocks, so the constructors set the device's block size
 * beforehand.
 */
#include "import/media/discs/MPhilipsVolume.h"

#include "core/feedback/MProgressMonitor.h"
#include "core/text/Format.h"
#include "import/media/MImageSetList.h"
#include "import/media/MMediumFamily.h"
#include "import/readers/MPhilipsReader.h"
#include "import/scsi/MScsiDevice.h"

using namespace PhilipsLayout;

namespace {

const MFamilyTraits kPhilipsTraits{
    .imageWord = "Philips image", .memoryWord = "Philips", .setBlockSize = 1024, .progressByIndex = false};

std::optional<Bytes> ReadBlock(MScsiDevice* device, int64_t block)
{
    return DiscBytes::ReadExactly(DiscBytes::DeviceReader(device, true), block, kBlockSize);
}

/// Adds entries from the records of `block`, at most `most`; an empty record ends the block. Returns how
/// many were added.
template <class Make>
int AddRecords(const Bytes& block, MMediumEntry& parent, int most, const Make& make)
{
    // Since the first refused record ends the block, the number passed to make is also the
    // record's position in the block.
    int made = 0;
    for (int i = 0; i < kRecordsPerBlock && made < most; ++i) {
        auto entry = make(made);
        if (!entry->SetFromRecord(Record(block, i)))
            break;
        parent.AddChild(std::move(entry));
        ++made;
    }
    return made;
}

const MMediumFamilyRegistration kRegistration{
    {MediumKind::Disc, MediumRank::kPhilips, CreateVolumeOf<MPhilipsVolume>}};

} // namespace

MPhilipsVolume::MPhilipsVolume(MScsiDevice* device)
    : MMediumVolume(device)
{
    DiscBytes::UseBlockSize(device, kBlockSize);
}

bool MPhilipsVolume::Recognise()
{
    if (!MMediumVolume::Recognise())
        return false;
    const auto label = ReadBlock(GetDevice(), kLabelBlock);
    if (!label || !IsVolumeLabel(*label))
        return false;
    SetLabel(Sprintf("%s: Philips", GetDevice()->GetVendorId().c_str()));
    SetTargetName("Philips");
    return true;
}

bool MPhilipsVolume::Expand()
{
    if (GetChildCount() > 0)
        return true;
    for (int64_t block = kDirectoryAreaStart;; ++block) {
        const auto bytes = ReadBlock(GetDevice(), block);
        // The first unreadable block is what ends this loop; a block that adds no entry is passed
        // over.
        if (!bytes)
            break;
        const MProgressPass pass(0, kRecordsPerBlock);
        AddRecords(*bytes, *this, kRecordsPerBlock, [&](int) {
            pass.Step();
            return std::make_unique<MPhilipsDirectory>(GetDevice());
        });
    }
    return GetChildCount() > 0;
}

MPhilipsDirectory::MPhilipsDirectory(MScsiDevice* device, std::string label)
    : MFamilyDirectory(kPhilipsTraits, std::move(label))
{
    SetDevice(device);
    DiscBytes::UseBlockSize(device, kBlockSize);
}

bool MPhilipsDirectory::SetFromRecord(std::span<const uint8_t> record)
{
    const Directory directory = ReadDirectory(record);
    SetLabel(directory.name);
    // The name comes from the disc: as a folder name it must stay one harmless path component.
    SetTargetName(MImageSetList::CleanFolderName(directory.name));
    m_listBlock = directory.firstBlock;
    // List block 0 marks an unused record; the count of 0 then keeps Expand() from reading.
    m_imageCount = m_listBlock == 0 ? 0 : directory.imageCount;
    return m_listBlock != 0;
}

bool MPhilipsDirectory::Expand()
{
    if (GetChildCount() > 0)
        return true;
    int made = 0;
    for (int64_t block = m_listBlock; made < m_imageCount; ++block) {
        const auto bytes = ReadBlock(GetDevice(), block);
        if (!bytes)
            break;
        // The running total changes only after AddRecords() returns, so made + done numbers the
        // images on across blocks. If a block held 8 records, 20 images would come as 8, 8 and 4,
        // the second block starting at index 8.
        made += AddRecords(*bytes, *this, m_imageCount - made, [&](int done) {
            return std::make_unique<MPhilipsFile>(GetDevice(), made + done);
        });
    }
    return true;
}

std::unique_ptr<MMediumDirectory> MPhilipsDirectory::MakeSetDirectory() const
{
    return std::make_unique<MPhilipsDirectory>(GetDevice());
}

MPhilipsFile::MPhilipsFile(MScsiDevice* device, int index)
    : MFamilyFile(kPhilipsTraits, std::make_unique<MPhilipsReader>())
{
    SetDevice(device);
    SetOriginalIndex(index);
    DiscBytes::UseBlockSize(device, kBlockSize);
}

bool MPhilipsFile::SetFromRecord(std::span<const uint8_t> record)
{
    const Image image = ReadImage(record);
    m_firstBlock = image.firstBlock;
    m_size = image.size;
    // Uses the index set by the constructor. Index 7, type text AX and position 12.5 give "007 :
    // AX (+12.50)".
    SetLabel(Sprintf("%03lu : %s (%+04.2f)", static_cast<unsigned long>(GetOriginalIndex()),
                     image.typeText.c_str(), image.tablePosition));
    return image.sectorAddress != 0;
}

bool MPhilipsFile::ReadFileBytes(Extent /*extent*/, Bytes& bytes)
{
    // The size is rounded down because the reader requests whole blocks; with an uneven tail the
    // last piece would come back short and ReadWhole() would return nothing. If blocks are 1024
    // bytes, 5000 becomes 4096.
    auto read = DiscBytes::ReadWhole(DiscBytes::DeviceReader(GetDevice(), true), m_firstBlock,
                                     m_size / kBlockSize * kBlockSize, kBlockSize);
    if (!read)
        return false;
    bytes = std::move(*read);
    return true;
}
