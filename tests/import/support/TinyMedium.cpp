/*
 * Defines a minimal disc format together with the code that writes it and the classes that browse
 * and read it. The disc starts with one block that holds a magic text, a file count and a table of
 * block and size, and each file begins on a block of its own. MTinyVolume recognises the disc and
 * collects the table, its directory turns the entries into files, and each file fetches its bytes
 * from the device for an MTinyReader. Recognise has to run before Expand, which works on the
 * collected table. Writer and reader share the Put and Get helpers, so numbers are in the byte
 * order of the machine.
 */
#include "import/support/TinyMedium.h"

#include "core/text/Format.h"
#include "imaging/pixels/MImageBuffer.h"
#include "import/media/MMediumFamily.h"
#include "import/scsi/MScsiDevice.h"

#include <cstring>

namespace {

constexpr char kDiscMagic[] = "TINYDISC";
constexpr size_t kMagicLength = 8;
constexpr size_t kEntryBytes = 8;
// The number of table entries that fit into the first block behind the magic text and the two-byte
// count.
constexpr size_t kMostFiles = (kTinyBlock - kMagicLength - 2) / kEntryBytes;

template <class T>
T Get(const uint8_t* bytes)
{
    T value;
    // Copied instead of cast, because fields need not be aligned: the first table entry starts at
    // byte 10.
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

template <class T>
void Put(uint8_t* bytes, T value)
{
    std::memcpy(bytes, &value, sizeof value);
}

} // namespace

const MFamilyTraits kTinyTraits{.imageWord = "tiny image", .memoryWord = "tiny", .setBlockSize = 256};

Bytes EncodeTiny(const TinyImage& image)
{
    Bytes bytes(kTinyHeader + size_t{image.width} * image.height * 2);
    std::memcpy(bytes.data(), "TIMG", 4);
    Put(&bytes[4], image.width);
    Put(&bytes[6], image.height);
    Put(&bytes[8], image.tilt);
    Put(&bytes[12], image.position);
    // A short name leaves zeros behind it, while one of 16 characters or more fills the field
    // without a terminator.
    std::memcpy(&bytes[16], image.patient.data(), std::min<size_t>(16, image.patient.size()));
    // The values rise by 10 per pixel, for example 100, 110, 120, and wrap at 65536.
    for (size_t index = 0; index < size_t{image.width} * image.height; ++index)
        Put(&bytes[kTinyHeader + 2 * index], static_cast<uint16_t>(image.firstValue + 10 * index));
    return bytes;
}

Bytes MakeTinyDisc(const std::vector<TinyImage>& images)
{
    Bytes disc(kTinyBlock);
    std::memcpy(disc.data(), kDiscMagic, kMagicLength);
    // The table must fit into the first block, so there may be at most kMostFiles images.
    Put(&disc[kMagicLength], static_cast<uint16_t>(images.size()));
    for (size_t index = 0; index < images.size(); ++index) {
        const Bytes bytes = EncodeTiny(images[index]);
        // The disc is a whole number of blocks at this point, so its length gives the block where
        // the next file starts; the first is block 1.
        const auto block = static_cast<uint32_t>(disc.size() / kTinyBlock);
        Put(&disc[kMagicLength + 2 + index * kEntryBytes], block);
        // The table holds the exact size, without the filling up to the next block.
        Put(&disc[kMagicLength + 6 + index * kEntryBytes], static_cast<uint32_t>(bytes.size()));
        disc.insert(disc.end(), bytes.begin(), bytes.end());
        disc.resize((disc.size() + kTinyBlock - 1) / kTinyBlock * kTinyBlock);
    }
    return disc;
}

void RegisterTinyMedium()
{
    // A local static is built on the first call only, so repeated calls register the medium once.
    static const MMediumFamilyRegistration registration{
        {MediumKind::Disc, MediumRank::kToshiba + 1,
         [](MScsiDevice& device) -> std::unique_ptr<MMediumVolume> {
             return std::make_unique<MTinyVolume>(&device);
         }}};
}

bool MTinyReader::Identify()
{
    uint8_t header[kTinyHeader] = {};
    // The order matters: the stream is tested before it is used, and the magic text is compared
    // only after a full header was read.
    if (!m_stream || !m_stream->Seek(0) || m_stream->Read(header, sizeof header) != sizeof header
        || std::memcmp(header, "TIMG", 4) != 0)
        return false;
    MImageInfo& info = m_settings.image;
    info.width = Get<uint16_t>(header + 4);
    info.height = Get<uint16_t>(header + 6);
    info.gantryTilt = Get<float>(header + 8);
    info.slicePosition = Get<float>(header + 12);
    const auto* name = reinterpret_cast<const char*>(header + 16);
    // strnlen stops at 16, since a name that fills the field has no terminator.
    info.patientName.assign(name, strnlen(name, 16));
    info.pixelSize = 0.5F;
    info.orientation = "RAB";
    m_settings.modality = Modality::Ct;
    return info.width > 0 && info.height > 0;
}

bool MTinyReader::ReadImage(MImageBuffer16& image)
{
    // The size of the buffer decides how much is read, so it has to match the width and height
    // that Identify found. A short read is a failure.
    const std::span<uint16_t> pixels = image.GetData();
    return m_stream->Seek(kTinyHeader)
           && m_stream->Read(pixels.data(), pixels.size_bytes()) == pixels.size_bytes();
}

MTinyFile::MTinyFile(MScsiDevice* device, uint32_t block, int64_t size)
    : MFamilyFile(kTinyTraits, std::make_unique<MTinyReader>())
    , m_block(block)
    , m_size(size)
{
    SetDevice(device);
}

// Identification needs no more than the header, so larger files are cut to that. The start block
// is converted to the device's current unit: if that is half of kTinyBlock, block 3 becomes 6. The
// test for zero protects this division, and the 64-bit product keeps it from overflowing.
bool MTinyFile::ReadFileBytes(Extent extent, Bytes& bytes)
{
    if (!m_device || m_device->GetLogicalBlockSize() == 0)
        return false;
    bytes.resize(static_cast<size_t>(extent == Extent::Identification ? std::min<int64_t>(m_size, kTinyHeader)
                                                                      : m_size));
    // Blocks count in the unit that the set directory gave the device.
    const auto block =
        static_cast<uint32_t>(uint64_t{m_block} * kTinyBlock / m_device->GetLogicalBlockSize());
    return m_device->ReadBytes(bytes.data(), block, std::ssize(bytes)) == std::ssize(bytes);
}

MTinyDirectory::MTinyDirectory(std::string label, std::vector<std::pair<uint32_t, int64_t>> files)
    : MFamilyDirectory(kTinyTraits, std::move(label))
    , m_files(std::move(files))
{
}

bool MTinyDirectory::Expand()
{
    // Existing children mean that the directory was expanded before; adding again would double
    // them.
    if (!m_children.empty())
        return true;
    // The files take over the directory's device, so it must be set before this.
    for (const auto& [block, size] : m_files)
        AddChild(std::make_unique<MTinyFile>(m_device, block, size));
    if (!m_files.empty())
        AddChild(std::make_unique<MTinyDirectory>("NESTED"));
    return !m_files.empty();
}

std::unique_ptr<MMediumDirectory> MTinyDirectory::MakeSetDirectory() const
{
    return std::make_unique<MTinyDirectory>("Directory");
}

MTinyVolume::MTinyVolume(MScsiDevice* device)
    : MMediumVolume(device)
{
}

bool MTinyVolume::Recognise()
{
    Bytes table(kTinyBlock);
    if (!IsMediumPresent())
        return false;
    // Set before the read, so that the table block is addressed and read in the disc's own unit.
    m_device->SetLogicalBlockSize(kTinyBlock);
    if (m_device->ReadBytes(table.data(), 0, std::ssize(table)) != std::ssize(table)
        || std::memcmp(table.data(), kDiscMagic, kMagicLength) != 0)
        return false;
    // The stored count is limited to what the block can hold, which keeps the loop inside the
    // table buffer.
    const size_t count = std::min<size_t>(Get<uint16_t>(&table[kMagicLength]), kMostFiles);
    // Without this a second call would append the same files again.
    m_files.clear();
    for (size_t index = 0; index < count; ++index) {
        const uint8_t* entry = &table[kMagicLength + 2 + index * kEntryBytes];
        m_files.emplace_back(Get<uint32_t>(entry), Get<uint32_t>(entry + 4));
    }
    m_label = Sprintf("%s : Tiny disc", m_device->GetVendorId().c_str());
    return true;
}

bool MTinyVolume::Expand()
{
    if (m_children.empty()) {
        // The directory gets its own copy of the file list.
        auto directory = std::make_unique<MTinyDirectory>("STUDY", m_files);
        directory->SetDevice(m_device);
        AddChild(std::move(directory));
    }
    return true;
}
