/*
 * Opens a GE YMS disc by first indexing its own file system and then following file names through
 * that index. Recognise stores the root block, from which Expand builds the index and then one
 * directory per study. A study names its image-header files, and an image header names its pixel
 * file, so the index must exist before studies or images are made. Studies and images hold a
 * reference to the volume for these lookups and must not outlive it.
 */
#include "import/media/discs/MYmsVolume.h"

#include "core/text/Format.h"
#include "import/media/MImageSetList.h"
#include "import/media/MMediumFamily.h"
#include "import/readers/MYmsReader.h"
#include "import/scsi/MScsiDevice.h"

#include <unordered_set>

using namespace YmsLayout;

namespace {

const MFamilyTraits kYmsTraits{
    .imageWord = "YMS image", .memoryWord = "YMS image", .setBlockSize = 256, .progressByIndex = false};

/// More directory records than a disc of 2^32 blocks could hold in its chains are a loop.
constexpr size_t kMostDirectories = 1 << 20;

std::optional<Bytes> ReadBlocks(MScsiDevice* device, int64_t firstBlock, int count)
{
    return DiscBytes::ReadExactly(DiscBytes::DeviceReader(device, true), firstBlock,
                                  static_cast<size_t>(count) * kBlockSize);
}

const MMediumFamilyRegistration kRegistration{
    {MediumKind::Disc, MediumRank::kGeYms, CreateVolumeOf<MYmsVolume>}};

} // namespace

MYmsVolume::MYmsVolume(MScsiDevice* device)
    : MMediumVolume(device)
{
    DiscBytes::UseBlockSize(device, kBlockSize);
}

// Without this body the members, the index among them, would be destroyed before the base class
// that holds the children.
MYmsVolume::~MYmsVolume()
{
    // The studies point to the volume; they go first.
    DeleteChildren();
}

bool MYmsVolume::Recognise()
{
    if (!MMediumVolume::Recognise())
        return false;
    const auto block = ReadBlocks(GetDevice(), 0, 1);
    const auto root = block ? ReadHeader(*block) : std::nullopt;
    if (!root)
        return false;
    m_rootBlock = *root;
    SetLabel(Sprintf("%s: GE YMS", GetDevice()->GetVendorId().c_str()));
    SetTargetName("GE YMS");
    return true;
}

bool MYmsVolume::Expand()
{
    if (GetChildCount() > 0)
        return true;
    // The flag is set only after a complete build, so a failed one is tried again on the next
    // call. A finished index is kept even when the study file is missing.
    if (!m_indexBuilt) {
        if (!BuildIndex())
            return false;
        m_indexBuilt = true;
    }
    // BuildStudies dereferences the result of the same lookup without a test, so this check must
    // stay ahead of it.
    if (FindFile(kStudyFileName) == nullptr)
        return false;
    BuildStudies();
    return GetChildCount() > 0;
}

bool MYmsVolume::BuildIndex()
{
    // Drops what an earlier, failed build left behind.
    m_index.clear();
    const auto root = ReadBlocks(GetDevice(), m_rootBlock, 1);
    if (!root)
        return false;
    // Chains that meet or loop stop at the first record already taken.
    std::unordered_set<uint32_t> taken;
    for (int chain = 0; chain < kChainCount; ++chain) {
        // The set of taken blocks is shared by all chains. If one chain runs 5, 9, 0 and another
        // 7, 9, the second stops at 9, whose files are already indexed.
        for (uint32_t block = ChainStart(*root, chain); block != 0 && !taken.contains(block);) {
            if (taken.size() >= kMostDirectories)
                return false;
            taken.insert(block);
            const auto head = ReadBlocks(GetDevice(), block, 2);
            if (!head)
                return false;
            auto directory = std::make_unique<MYmsFsDirectory>(GetDevice(), block);
            // The label must be set before Expand, which passes it on for making the files' full
            // names.
            directory->SetFromRecord(*head);
            if (!directory->Expand())
                return false;
            // The link is read before the move, which leaves this pointer null.
            block = directory->GetNext();
            m_index.push_back(std::move(directory));
        }
    }
    return true;
}

void MYmsVolume::BuildStudies()
{
    const uint32_t studyFile = FindFile(kStudyFileName)->GetFirstBlock();
    // The study file is walked without a count: the first record that cannot be read or is no
    // study ends it. The 64-bit counter cannot wrap on the way.
    for (int64_t block = studyFile;; block += kStudyRecordBlocks) {
        const auto record = ReadBlocks(GetDevice(), block, kStudyRecordBlocks);
        const auto study = record ? ReadStudy(*record) : std::nullopt;
        if (!study)
            return;
        MYmsImageDirectory::Study found{.name = study->name,
                                        .studyBlock = static_cast<uint32_t>(block),
                                        .headersPerFile = study->headersPerFile};
        // Two naming schemes are tried. For parts A, B and C the single file is A.B.C; failing
        // that, the numbered files A.B0.C, A.B1.C and so on are collected until a number is
        // missing.
        const std::string single = study->partA + "." + study->partB + "." + study->partC;
        if (const MYmsFsFile* file = FindFile(single)) {
            found.firstFileName = single;
            found.headerFiles.push_back(file->GetFirstBlock());
        } else {
            for (long n = 0;; ++n) {
                const std::string name = Sprintf("%s.%s%ld.%s", study->partA.c_str(), study->partB.c_str(), n,
                                                 study->partC.c_str());
                const MYmsFsFile* part = FindFile(name);
                if (part == nullptr)
                    break;
                if (found.headerFiles.empty())
                    found.firstFileName = name;
                found.headerFiles.push_back(part->GetFirstBlock());
            }
            // A study without header files ends the whole listing, not just its own entry; studies
            // added before it stay.
            if (found.headerFiles.empty())
                return;
        }
        AddChild(std::make_unique<MYmsImageDirectory>(*this, std::move(found)));
    }
}

const MYmsFsFile* MYmsVolume::FindFile(std::string_view fullName) const
{
    // A linear search in index order, so the first of two equal names wins. The cast holds because
    // MYmsFsDirectory::Expand adds nothing but MYmsFsFile children. The pointer belongs to the
    // index and dies with it.
    for (const auto& directory : m_index)
        for (const auto& child : directory->GetChildren())
            if (child->GetLabel() == fullName)
                return static_cast<const MYmsFsFile*>(child.get());
    return nullptr;
}

MYmsFsDirectory::MYmsFsDirectory(MScsiDevice* device, uint32_t block)
    : MMediumDirectory()
    , m_block(block)
{
    SetDevice(device);
    DiscBytes::UseBlockSize(device, kBlockSize);
}

bool MYmsFsDirectory::SetFromRecord(std::span<const uint8_t> record)
{
    const DirectoryRecord directory = ReadDirectoryRecord(record);
    SetLabel(directory.name);
    m_next = directory.next;
    return true;
}

bool MYmsFsDirectory::Expand()
{
    // Reads afresh on each call, which invalidates pointers that FindFile gave out for this
    // directory.
    DeleteChildren();
    const auto record = ReadBlocks(GetDevice(), m_block, kDirectoryRecordBlocks);
    if (!record)
        return false;
    for (const FileEntry& entry : ReadFileEntries(*record, GetLabel()))
        AddChild(std::make_unique<MYmsFsFile>(GetDevice(), entry));
    return true;
}

MYmsFsFile::MYmsFsFile(MScsiDevice* device, const FileEntry& entry)
    : MMediumFile(nullptr, entry.fullName)
    , m_firstBlock(entry.firstBlock)
{
    SetDevice(device);
    DiscBytes::UseBlockSize(device, kBlockSize);
}

// The base class is initialised before the members, so study.name is still intact here although
// m_study then takes the study over. The body must use m_study.
MYmsImageDirectory::MYmsImageDirectory(const MYmsVolume& volume, Study study)
    : MFamilyDirectory(kYmsTraits, study.name.empty() ? "Directory" : study.name)
    , m_volume(volume)
    , m_study(std::move(study))
{
    SetDevice(volume.GetDevice());
    DiscBytes::UseBlockSize(volume.GetDevice(), kBlockSize);
    // The study name comes from the disc: as a folder name it must stay one harmless path component.
    SetTargetName(MImageSetList::CleanFolderName(m_study.name));
    SetSourcePath(m_study.firstFileName);
}

bool MYmsImageDirectory::Expand()
{
    if (GetChildCount() > 0)
        return true;
    for (const uint32_t fileBlock : m_study.headerFiles) {
        for (int k = 0; k < m_study.headersPerFile; ++k) {
            const int64_t headerBlock = int64_t{fileBlock} + int64_t{k} * kImageHeaderBlocks;
            const auto header = ReadBlocks(GetDevice(), headerBlock, kImageHeaderBlocks);
            if (!header)
                return false;
            auto file = std::make_unique<MYmsFile>(m_volume, k, m_study.studyBlock,
                                                   static_cast<uint32_t>(headerBlock));
            // A rejected header ends this file only, and the next header file is tried; a header
            // that cannot be read ends the whole call.
            if (!file->SetFromRecord(*header))
                break;
            AddChild(std::move(file));
        }
    }
    return GetChildCount() > 0;
}

std::unique_ptr<MMediumDirectory> MYmsImageDirectory::MakeSetDirectory() const
{
    // An empty study has no header files, so expanding such a directory while it is empty reads
    // nothing and returns false.
    return std::make_unique<MYmsImageDirectory>(m_volume, Study{});
}

MYmsFile::MYmsFile(const MYmsVolume& volume, int index, uint32_t studyBlock, uint32_t headerBlock)
    : MFamilyFile(kYmsTraits, std::make_unique<MYmsReader>())
    , m_volume(volume)
    , m_study{studyBlock, kStudyRecordSize}
    , m_header{headerBlock, kImageHeaderSize}
{
    SetDevice(volume.GetDevice());
    SetOriginalIndex(index);
    DiscBytes::UseBlockSize(volume.GetDevice(), kBlockSize);
}

bool MYmsFile::SetFromRecord(std::span<const uint8_t> header)
{
    const auto image = ReadImageHeader(header);
    if (!image)
        return false;
    SetSourcePath(image->pixelFileName);
    const MYmsFsFile* pixelFile = m_volume.FindFile(image->pixelFileName);
    if (pixelFile == nullptr)
        return false;
    // The offset counts blocks from the start of the pixel file: a file at block 5000 with offset
    // 64 gives 5064.
    m_pixels = {int64_t{pixelFile->GetFirstBlock()} + image->pixelBlockOffset, image->pixelSize};
    // The position has a sign and two decimals, so 12.5 becomes (+12.50).
    SetLabel(Sprintf("%s (%+04.2f)", image->imageName.c_str(), static_cast<double>(image->tablePosition)));
    return true;
}

bool MYmsFile::ReadFileBytes(Extent extent, Bytes& bytes)
{
    // The order is the one in which the reader gets the bytes. Leaving out the last piece spares
    // identification the pixel data.
    const Piece pieces[] = {m_study, m_header, m_pixels};
    auto read = DiscBytes::ReadPieces(DiscBytes::DeviceReader(GetDevice()),
                                      std::span(pieces).first(extent == Extent::Whole ? 3 : 2), kBlockSize);
    if (!read)
        return false;
    bytes = std::move(*read);
    return true;
}
