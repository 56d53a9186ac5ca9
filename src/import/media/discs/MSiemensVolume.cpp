/*
 * Opens a Siemens disc as a tree of volume, key directories and images, and reads image bytes on
 * demand. Recognise has to run before Expand, because it stores the record lengths and the block
 * from which the key directory is searched. The volume hands a directory its place, size and
 * object lengths; the directory hands a file its place and size. Sector numbers found on the disc
 * are converted to logical blocks before they are used for reading.
 */
#include "import/media/discs/MSiemensVolume.h"

#include "core/feedback/Messages.h"
#include "core/text/Format.h"
#include "import/media/MMediumFamily.h"
#include "import/readers/MAcrNemaReader.h"
#include "import/scsi/MScsiDevice.h"

using namespace SiemensLayout;

namespace {

const MFamilyTraits kSiemensTraits{
    .imageWord = "Siemens image", .memoryWord = "Siemens image", .setBlockSize = 0, .progressByIndex = true};

std::optional<Bytes> ReadBlock(MScsiDevice* device, int64_t block)
{
    return DiscBytes::ReadExactly(DiscBytes::DeviceReader(device), block, kBlockSize);
}

/// A directory whose first block carries `mark`, read whole: `size` bytes, or as many as its frame says.
std::optional<Bytes> ReadDirectory(MScsiDevice* device, int64_t block, std::string_view mark,
                                   std::optional<int64_t> size = std::nullopt)
{
    // The first block is read on its own because it carries the mark and, when no size is given,
    // the length; the full read then starts again at this same block.
    const auto first = ReadBlock(device, block);
    if (!first || !HasMark(*first, mark))
        return std::nullopt;
    return DiscBytes::ReadWhole(DiscBytes::DeviceReader(device), block, size.value_or(DirectoryBytes(*first)),
                                kBlockSize);
}

// The sector size by which the disc's sector numbers are converted to blocks; without a device it
// falls back to the logical block size.
int PhysicalSectorSize(const MScsiDevice* device)
{
    return device != nullptr ? static_cast<int>(device->GetPhysicalBlockSize()) : kBlockSize;
}

const MMediumFamilyRegistration kRegistration{
    {MediumKind::Disc, MediumRank::kSiemens, CreateVolumeOf<MSiemensVolume>}};

} // namespace

MSiemensVolume::MSiemensVolume(MScsiDevice* device)
    : MMediumVolume(device)
{
    DiscBytes::UseBlockSize(device, kBlockSize);
}

bool MSiemensVolume::Recognise()
{
    const auto block0 = ReadBlock(GetDevice(), 0);
    const auto block1 = block0 ? ReadBlock(GetDevice(), 1) : std::nullopt;
    const auto labels = block0 && block1 ? ReadLabels(*block0, *block1) : std::nullopt;
    if (!labels)
        return false;
    // Nothing is stored until both label blocks are accepted, so a failed call leaves the volume
    // as it was.
    m_labels = *labels;
    m_searchStart = SectorToBlock(m_labels.searchStartSector, PhysicalSectorSize(GetDevice()));
    SetLabel(Sprintf("%s: Siemens", GetDevice()->GetVendorId().c_str()));
    SetTargetName("Siemens");
    return true;
}

std::optional<int64_t> MSiemensVolume::FindKeyDirectory() const
{
    // The disc is written forward: the last block that can be read names the newest key directory.
    std::optional<Bytes> last;
    // The first failed read is the loop's only end. With a start of 100 and blocks 100 to 102
    // readable, block 102 is kept; blocks beyond a failed one are not looked at.
    for (int64_t block = m_searchStart;; ++block) {
        auto read = ReadBlock(GetDevice(), block);
        if (!read)
            break;
        last = std::move(read);
    }
    if (!last)
        return std::nullopt;
    return SectorToBlock(KeyDirectorySector(*last), PhysicalSectorSize(GetDevice()));
}

bool MSiemensVolume::Expand()
{
    // Children mark the directory as read. One without entries leaves the count at 0, so the next
    // call reads the disc again.
    if (GetChildCount() > 0)
        return true;
    const auto keyBlock = FindKeyDirectory();
    const auto directory = keyBlock ? ReadDirectory(GetDevice(), *keyBlock, "PKEY") : std::nullopt;
    if (!directory)
        return false;
    for (const Entry& key : ReadEntries(*directory, m_labels.keyLengths))
        AddChild(std::make_unique<MSiemensDirectory>(
            GetDevice(), key.name, SectorToBlock(key.sector, PhysicalSectorSize(GetDevice())),
            int64_t{key.size} * kSizeUnit, m_labels.objectLengths));
    return true;
}

MSiemensDirectory::MSiemensDirectory(MScsiDevice* device, std::string label, int64_t firstBlock, int64_t size,
                                     const std::array<uint16_t, 15>& objectLengths)
    : MFamilyDirectory(kSiemensTraits, std::move(label))
    , m_firstBlock(firstBlock)
    , m_size(size)
    , m_objectLengths(objectLengths)
{
    SetDevice(device);
}

bool MSiemensDirectory::Expand()
{
    // A set directory has block 0 and size 0; once it holds images, this return keeps it from
    // reading there.
    if (GetChildCount() > 0)
        return true;
    // The key entry gives the size of its object directory.
    const auto directory = ReadDirectory(GetDevice(), m_firstBlock, "DOBJ", m_size);
    if (!directory)
        return false;
    // Labels follow directory order from zero: Image 0, Image 1 and so on.
    long index = 0;
    for (const Entry& image : ReadEntries(*directory, m_objectLengths))
        AddChild(std::make_unique<MSiemensFile>(GetDevice(), Sprintf("Image %ld", index++),
                                                SectorToBlock(image.sector, PhysicalSectorSize(GetDevice())),
                                                int64_t{image.size} * kSizeUnit));
    return true;
}

std::unique_ptr<MMediumDirectory> MSiemensDirectory::MakeSetDirectory() const
{
    return std::make_unique<MSiemensDirectory>(GetDevice(), "Directory");
}

MSiemensFile::MSiemensFile(MScsiDevice* device, std::string label, int64_t firstBlock, int64_t size)
    : MFamilyFile(kSiemensTraits, std::make_unique<MAcrNemaReader>())
    , m_firstBlock(firstBlock)
    , m_size(size)
{
    SetDevice(device);
    SetLabel(std::move(label));
}

bool MSiemensFile::ReadFileBytes(Extent extent, Bytes& bytes)
{
    const int64_t count = extent == Extent::Identification ? kIdentifiedSize : m_size;
    auto read = DiscBytes::ReadWhole(DiscBytes::DeviceReader(GetDevice()), m_firstBlock, count, kBlockSize);
    if (!read) {
        // Only a failed identification is reported here; a failed read of the whole image is told
        // by the return value alone. Either way the caller's buffer stays untouched.
        if (extent == Extent::Identification)
            StatusPrintf("Error reading file.");
        return false;
    }
    bytes = std::move(*read);
    return true;
}
