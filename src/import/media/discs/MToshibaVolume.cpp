/*
 * Opens a Toshiba disc as a volume with one directory, whose images are lists of extents.
 * Recognise and the volume's Expand each read the disc header for themselves, so no header data is
 * kept between them. The directory's records are read when the directory itself is expanded, and
 * image bytes when a file is asked for them.
 */
#include "import/media/discs/MToshibaVolume.h"

#include "core/text/Format.h"
#include "import/media/MImageSetList.h"
#include "import/media/MMediumFamily.h"
#include "import/readers/MIscReader.h"
#include "import/scsi/MScsiDevice.h"

using namespace ToshibaLayout;

namespace {

const MFamilyTraits kToshibaTraits{.imageWord = "Toshiba IS&C image",
                                   .memoryWord = "Toshiba IS&C image",
                                   .setBlockSize = 1024,
                                   .progressByIndex = false};

/// Nothing when the header cannot be read whole.
std::optional<Header> ReadDiscHeader(MScsiDevice* device)
{
    const auto bytes = DiscBytes::ReadExactly(DiscBytes::DeviceReader(device), 0, kHeaderSize);
    return bytes ? std::optional(ReadHeader(*bytes)) : std::nullopt;
}

const MMediumFamilyRegistration kRegistration{
    {MediumKind::Disc, MediumRank::kToshiba, CreateVolumeOf<MToshibaVolume>}};

} // namespace

MToshibaVolume::MToshibaVolume(MScsiDevice* device)
    : MMediumVolume(device)
{
    DiscBytes::UseBlockSize(device, kBlockSize);
}

bool MToshibaVolume::Recognise()
{
    if (!MMediumVolume::Recognise())
        return false;
    const std::optional<Header> header = ReadDiscHeader(GetDevice());
    if (!header || header->kind == Kind::None)
        return false;
    const char* vendor = GetDevice()->GetVendorId().c_str();
    // Kind::None is already ruled out, so whatever is not Xpress is named IS&C.
    const bool isXpress = header->kind == Kind::Xpress;
    SetLabel(isXpress ? Sprintf("%s: Toshiba Xpress/GX", vendor) : Sprintf("%s: Toshiba (IS&C)", vendor));
    // The scanner's name holds a slash: as a folder name it must stay one path component.
    SetTargetName(MImageSetList::CleanFolderName(isXpress ? "Toshiba Xpress/GX" : "Toshiba IS&C"));
    return true;
}

bool MToshibaVolume::Expand()
{
    if (GetChildCount() > 0)
        return true;
    const std::optional<Header> header = ReadDiscHeader(GetDevice());
    if (!header)
        return false;
    // Only the place and size are passed on; a directory that cannot be read shows up later, in
    // its own Expand.
    AddChild(std::make_unique<MToshibaDirectory>(GetDevice(), header->directoryBlock, header->directorySize));
    return true;
}

MToshibaDirectory::MToshibaDirectory(MScsiDevice* device, uint32_t firstBlock, uint16_t size)
    : MFamilyDirectory(kToshibaTraits)
    , m_firstBlock(firstBlock)
    , m_size(size)
{
    SetDevice(device);
    DiscBytes::UseBlockSize(device, kBlockSize);
}

bool MToshibaDirectory::Expand()
{
    if (GetChildCount() > 0)
        return true;
    // The size is widened before it is multiplied: 3 units of 1024 bytes ask for 3072 bytes, and
    // the largest value, 65535, for 67107840.
    const auto bytes = DiscBytes::ReadWhole(DiscBytes::DeviceReader(GetDevice()), m_firstBlock,
                                            int64_t{m_size} * kBlockSize, kBlockSize);
    if (!bytes)
        return false;
    const Directory directory = ReadDirectory(*bytes);
    // Success depends on the records kept, not on the images: with records but no images the
    // result is true and the directory stays empty.
    if (directory.keptRecords == 0)
        return false;
    for (const Image& image : directory.images)
        AddChild(std::make_unique<MToshibaFile>(GetDevice(), image));
    return true;
}

// The new directory gets block 0 and size 0, as it has no place on the disc.
std::unique_ptr<MMediumDirectory> MToshibaDirectory::MakeSetDirectory() const
{
    return std::make_unique<MToshibaDirectory>(GetDevice());
}

MToshibaFile::MToshibaFile(MScsiDevice* device, const Image& image)
    : MFamilyFile(kToshibaTraits, std::make_unique<MIscReader>())
    , m_extents(image.extents)
{
    SetDevice(device);
    SetLabel(image.name);
    DiscBytes::UseBlockSize(device, kBlockSize);
}

bool MToshibaFile::ReadFileBytes(Extent extent, Bytes& bytes)
{
    // A first extent that the disc leaves empty holds no image; the later ones are all positive.
    if (m_extents.empty() || m_extents.front().size <= 0)
        return false;
    // Inside this class a plain Extent is the parameter's type, which says how much to read, so
    // the layout's type of that name must be qualified. The span views m_extents without copying
    // it.
    const std::span<const ToshibaLayout::Extent> pieces(m_extents);
    auto read =
        DiscBytes::ReadPieces(DiscBytes::DeviceReader(GetDevice()),
                              extent == Extent::Identification ? pieces.first(1) : pieces, kBlockSize);
    if (!read)
        return false;
    bytes = std::move(*read);
    return true;
}
