/*
 * Finds the images on a GE Advantage disc and presents them as directories of files, grouped by
 * patient and series. Probe chooses the layout and Expand runs the scan for it, which turns
 * dictionaries into field layouts and uses those to decode the image records that follow. An
 * accepted record becomes a file with a preset reader and, if known, a place on the disc;
 * ReadFileBytes fetches the image itself. The steps share m_layouts and m_scan, so records must be
 * handled in disc order: on a stream disc, an image file is matched to its record by nothing but
 * that order.
 */
#include "import/media/ge/MAdvantageVolume.h"

#include "core/feedback/MProgressMonitor.h"
#include "core/feedback/Messages.h"
#include "core/io/MByteOrder.h"
#include "import/media/MMediumFamily.h"
#include "import/media/ge/GeImageBytes.h"
#include "import/readers/MAdvantageReader.h"
#include "import/scsi/MScsiDevice.h"
#include "platform/TextEncoding.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

namespace {

constexpr MByteOrder kBigEndian{.file = MByteOrder::kBigEndian};
constexpr uint64_t kDirectoryStart = 10;
constexpr uint64_t kStreamStart = 22;
constexpr uint32_t kDictionaryBlocks = 12;
constexpr uint32_t kRecordBlocks = 2;
constexpr uint64_t kFirstSearchBlock = 30740;
constexpr size_t kRecordHeaderSize = 16;
constexpr size_t kLayoutTypeOffset = 8;
constexpr size_t kLinkOffset = 8;
/// Where "ODB_Stuff" may begin in block 22.
constexpr size_t kLastStreamMarkPosition = 22;
constexpr uint32_t kBlankCheck = 8;
constexpr double kPixelSizeTolerance = 0.0001;
/// Far more than any image file: a larger size is no image.
constexpr uint32_t kMostImageBytes = uint32_t{32} << 20;
constexpr int kProgressRange = 200;

constexpr std::string_view kDictionaryTag = "DDIC";
constexpr std::string_view kImageTag = "CLFR";
constexpr std::string_view kLinkTag = "NCFA";
constexpr std::string_view kEndTag = "CEOD";
constexpr std::string_view kImageFileTag = "IMGF";
constexpr uint8_t kStreamDictionary[] = {0x0A, 0x0A, 0x0A, 0x4F, 0x44, 0x42};
constexpr uint8_t kSkipStart[] = {0xAB, 0xDE, 0x23, 0x15};
constexpr uint8_t kSkipEnd[] = {0x51, 0x32, 0xED, 0xBA};

constexpr size_t kTypeLength = 2;
constexpr size_t kStreamFileNameLength = 19;
constexpr size_t kImageNumberStart = 5;
constexpr size_t kPatientNameLength = 24;
constexpr size_t kSeriesDescriptionLength = 29;

constexpr MFamilyTraits kAdvantageTraits{
    .imageWord = "GE-Advantage image", .memoryWord = "GE-Advantage image", .setBlockSize = 0};

bool StartsWith(std::span<const uint8_t> bytes, std::span<const uint8_t> prefix)
{
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

bool StartsWith(std::span<const uint8_t> bytes, std::string_view prefix)
{
    return StartsWith(bytes, std::span(reinterpret_cast<const uint8_t*>(prefix.data()), prefix.size()));
}

Modality ModalityOf(std::string_view type)
{
    // An empty or one-letter type is allowed here: substr then gives what there is, and the result
    // is Unknown.
    if (EqualsIgnoringCase(type.substr(0, 2), "MR"))
        return Modality::Mr;
    return EqualsIgnoringCase(type.substr(0, 2), "CT") ? Modality::Ct : Modality::Unknown;
}

const MMediumFamilyRegistration kAdvantageMedia{
    {MediumKind::Disc, MediumRank::kGeAdvantage, CreateVolumeOf<MAdvantageVolume>}};

} // namespace

struct MAdvantageVolume::Image {
    std::string type;
    // On a stream disc this is the number in the file name, otherwise the count of images accepted
    // before this one.
    int number = 0;
    // Counted in bytes. It stays 0 on a stream disc, where SearchImageFile finds the place.
    uint32_t position = 0;
    uint32_t size = 0;
    std::string patient;
    std::string series;
    int width = 0;
    int height = 0;
    float gantryTilt = 0;
    float tablePosition = 0;
    float pixelSize = 0;
};

MAdvantageVolume::MAdvantageVolume(MScsiDevice* device)
    : MMediumVolume(device)
{
    // Block numbers in this class count units of 512 bytes, so the device has to use the same size
    // before the first read.
    if (device)
        device->SetLogicalBlockSize(kBlockSize);
}

bool MAdvantageVolume::Recognise()
{
    if (!MMediumVolume::Recognise() || !Probe())
        return false;
    SetLabel(Sprintf("%s: GE Advantage", m_device->GetVendorId().c_str()));
    SetTargetName("GE Advantage");
    return true;
}

bool MAdvantageVolume::Probe()
{
    Bytes block;
    // A block 10 that can be read but lacks the dictionary tag falls through to the stream test,
    // just as a blank one does. Other read errors end the probe.
    if (ReadBlocks(kDirectoryStart, 1, block)) {
        if (StartsWith(block, kDictionaryTag)) {
            m_layout = Layout::Directory;
            return true;
        }
    } else if ((m_device->GetLastError() & 0xFFFF) != kBlankCheck) {
        return false;
    }
    if (!ReadBlocks(kStreamStart, 1, block))
        return false;
    constexpr std::string_view kStreamMark = "ODB_Stuff";
    // The mark has 9 characters and may begin no later than byte 22, so only the first 31 bytes
    // are searched.
    const std::string_view text(reinterpret_cast<const char*>(block.data()),
                                std::min(block.size(), kLastStreamMarkPosition + kStreamMark.size()));
    if (text.find(kStreamMark) == std::string_view::npos)
        return false;
    m_layout = Layout::Stream;
    return true;
}

bool MAdvantageVolume::Expand()
{
    if (!m_children.empty())
        return true;
    // A scan that found nothing may be run again. Layouts left from it would be matched against
    // the new records, so everything starts afresh.
    m_dictionary.clear();
    m_layouts.clear();
    // The members not named here return to their defaults, so previousDirectory is null again when
    // a scan begins.
    m_scan = {.searchBlock = kFirstSearchBlock};
    const bool scanned = m_layout == Layout::Directory ? ScanDirectory() : ScanStream();
    return scanned && !m_children.empty();
}

bool MAdvantageVolume::ReadBlocks(uint64_t block, uint32_t count, Bytes& bytes)
{
    bytes.assign(size_t{count} * kBlockSize, 0);
    // The limit keeps the cast to 32 bits exact. It also ends the searches that count blocks
    // upwards with no bound of their own. A short read counts as a failure.
    return block + count <= UINT32_MAX
           && m_device->ReadBlocks(bytes.data(), static_cast<uint32_t>(block), count) == std::ssize(bytes);
}

bool MAdvantageVolume::ScanDirectory()
{
    const MProgressPass pass(0, kProgressRange);
    std::unordered_set<uint64_t> visited;
    Bytes first;
    Bytes second;
    for (uint64_t block = kDirectoryStart;;) {
        // A link that leads back to a record met before would go round for ever.
        if (!visited.insert(block).second)
            return true;
        pass.Step();
        // An unreadable block ends the scan without failing it, so the images found so far are
        // kept.
        if (!ReadBlocks(block, 1, first))
            return true;
        if (StartsWith(first, kDictionaryTag)) {
            if (!ReadDictionary(block))
                return false;
            // ReadDictionary has just appended this layout. The type stored here is what
            // FindLayout compares with the 16-bit number at the start of an image record, behind
            // its header.
            m_layouts.back().recordType = kBigEndian.Load<int32_t>(first.data() + kLayoutTypeOffset);
            block += kDictionaryBlocks;
        } else if (StartsWith(first, kEndTag)) {
            return true;
        } else if (StartsWith(first, kLinkTag)) {
            // The link is a byte address: 10240 leads to block 20.
            block = kBigEndian.Load<uint32_t>(first.data() + kLinkOffset) / kBlockSize;
        } else if (StartsWith(first, kImageTag)) {
            if (!ReadBlocks(block + 1, 1, second))
                return false;
            first.insert(first.end(), second.begin(), second.end());
            // The two blocks are joined because a field may lie across their border. The 16 header
            // bytes are cut off, as the offsets of the dictionary count from the record behind
            // them, which leaves 1008 bytes.
            HandleImageRecord(std::span(first).subspan(kRecordHeaderSize));
            block += kRecordBlocks;
        } else {
            // A block without a known tag does not tell how far to step, so the scan cannot go on.
            return false;
        }
    }
}

bool MAdvantageVolume::ScanStream()
{
    const MProgressPass pass(0, kProgressRange);
    Bytes first;
    Bytes second;
    for (uint64_t block = kStreamStart;;) {
        pass.Step();
        // This loop knows no end tag. The first block that cannot be read is the regular end of
        // the stream.
        if (!ReadBlocks(block, 1, first))
            return true;
        if (StartsWith(first, kStreamDictionary)) {
            if (!ReadDictionary(block))
                return false;
            block += kDictionaryBlocks;
        } else if (StartsWith(first, kSkipStart)) {
            if (!SkipToMarker(block))
                return false;
        } else {
            // Whatever is neither a dictionary nor a skipped area is taken for an image record of
            // two blocks. It has no header: its type number stands in the first two bytes.
            if (!ReadBlocks(block + 1, 1, second))
                return false;
            first.insert(first.end(), second.begin(), second.end());
            HandleImageRecord(first);
            block += kRecordBlocks;
        }
    }
}

bool MAdvantageVolume::SkipToMarker(uint64_t& block)
{
    Bytes bytes;
    // The search starts in the block that holds the start marker, as the end marker may be in the
    // same one. If it is found in block 40, the scan goes on at block 41. When no marker is found,
    // `block` keeps its value.
    for (uint64_t at = block;; ++at) {
        if (!ReadBlocks(at, 1, bytes))
            return false;
        if (std::search(bytes.begin(), bytes.end(), std::begin(kSkipEnd), std::end(kSkipEnd))
            != bytes.end()) {
            block = at + 1;
            return true;
        }
    }
}

bool MAdvantageVolume::ReadDictionary(uint64_t block)
{
    Bytes text;
    if (!ReadBlocks(block, kDictionaryBlocks, text))
        return false;
    m_dictionary = ParseAdvantageDictionary(text);
    // The new layout has no record type yet. ScanDirectory sets it from the tagged block, while on
    // a stream disc FindLayout assigns it later.
    m_layouts.push_back(MakeAdvantageLayout(m_dictionary));
    return true;
}

MAdvantageFieldLayout* MAdvantageVolume::FindLayout(int16_t recordType)
{
    for (MAdvantageFieldLayout& layout : m_layouts) {
        if (layout.recordType == recordType)
            return &layout;
        // A stream dictionary does not say which records it describes, so the first record of a
        // new type claims the first free layout. If type 1 holds the first layout and the second
        // is free, a record of type 2 takes the second and later ones find it again. Claims go
        // from front to back, so a layout that already has the type is met before a free one.
        if (m_layout == Layout::Stream && layout.recordType == MAdvantageFieldLayout::kUnknownType) {
            layout.recordType = recordType;
            return &layout;
        }
    }
    return nullptr;
}

void MAdvantageVolume::HandleImageRecord(std::span<const uint8_t> bytes)
{
    const std::optional<Image> image = ReadImageRecord(bytes);
    if (!image)
        return;
    MAdvantageDirectory& directory = FindDirectory(*image);
    // This test has to come before MakeFile, which on a stream disc moves the search past an image
    // file. A repeated record must not use up the file that belongs to the next one.
    if (m_layout == Layout::Stream) {
        for (const auto& child : directory.GetChildren()) {
            if (static_cast<const MAdvantageFile&>(*child).GetOriginalIndex() == image->number)
                return;
        }
    }
    directory.AddChild(MakeFile(*image, directory.GetLabel()));
    // On a directory disc this count is the number of the next image. Rejected records do not
    // raise it, so the numbers run 0, 1, 2 without gaps.
    ++m_scan.acceptedImages;
}

std::optional<MAdvantageVolume::Image> MAdvantageVolume::ReadImageRecord(std::span<const uint8_t> bytes)
{
    // A record that no dictionary describes cannot be read.
    const MAdvantageFieldLayout* layout = FindLayout(kBigEndian.Load<int16_t>(bytes.data()));
    if (!layout)
        return std::nullopt;
    const MAdvantageRecord record(bytes, *layout);
    const bool isStream = m_layout == Layout::Stream;
    // A negative file size turns into an unsigned number far above kMostImageBytes, which
    // ReadFileBytes refuses.
    Image image{.type = record.Text(AdvantageField::ExamType, kTypeLength),
                .size = static_cast<uint32_t>(record.Long(AdvantageField::FileSize)),
                .patient = record.Text(AdvantageField::PatientName, kPatientNameLength),
                .series = record.Text(AdvantageField::SeriesDescription, kSeriesDescriptionLength),
                .width = record.Short(AdvantageField::MatrixY),
                .height = record.Short(AdvantageField::MatrixX),
                .gantryTilt = record.Float(AdvantageField::GantryTilt),
                .tablePosition = record.Float(AdvantageField::Location),
                .pixelSize = record.Float(AdvantageField::PixelSizeX)};
    if (isStream) {
        const std::string name = record.Text(AdvantageField::FileName, kStreamFileNameLength);
        // The number starts at the sixth character of the name. A name of five characters or fewer
        // gives 0.
        image.number = name.size() > kImageNumberStart
                           ? LeadingInt(std::string_view(name).substr(kImageNumberStart))
                           : 0;
    } else {
        image.number = m_scan.acceptedImages;
        // On a directory disc the same field holds no text but a number, the byte position of the
        // image file.
        image.position = static_cast<uint32_t>(record.Long(AdvantageField::FileName));
    }
    if (image.patient.empty())
        image.patient = "Patient";
    // The tilt is that of a CT gantry, so whatever an MR record holds in this field is dropped.
    if (EqualsIgnoringCase(std::string_view(image.type).substr(0, 2), "MR"))
        image.gantryTilt = 0;
    const double pixelSizeY = record.Float(AdvantageField::PixelSizeY);
    // The ratio is compared, so the tolerance does not depend on the size: 0.5 against 0.5001
    // differs by about 0.0002 and is refused, 0.5 against 0.50001 is kept. If only one size is
    // zero, the image is refused too. If both are zero, the quotient is NaN, the comparison is
    // false, and the image is kept with a pixel size of 0.
    if (std::abs(image.pixelSize / pixelSizeY - 1) > kPixelSizeTolerance) {
        StatusPrintf("Pixel size of image %d is not equal in X- and Y- direction. Skipping file.",
                     image.number);
        return std::nullopt;
    }
    return image;
}

std::unique_ptr<MAdvantageFile> MAdvantageVolume::MakeFile(const Image& image, const std::string& patient)
{
    auto file = std::make_unique<MAdvantageFile>();
    file->SetDevice(m_device);
    file->SetLabel(Sprintf("%s (%+04.2f)", image.type.c_str(), image.tablePosition));
    file->SetOriginalIndex(image.number);
    MReaderSettings& preset = file->GetPresetReader().GetSettings();
    preset.modality = ModalityOf(image.type);
    preset.image.width = image.width;
    preset.image.height = image.height;
    preset.image.slicePosition = image.tablePosition;
    preset.image.pixelSize = image.pixelSize;
    preset.image.gantryTilt = image.gantryTilt;
    // `patient` is the label of the directory, so it holds the patient and the series description
    // together.
    preset.image.patientName = patient;
    if (m_layout == Layout::Stream) {
        // A stream record does not say where its image lies, so it gets the next image file that
        // the search finds. If there is none, the file still appears in its directory, but without
        // a place, and ReadFileBytes fails for it.
        if (const std::optional<uint64_t> first = SearchImageFile(image.size))
            file->SetPlace(*first, image.size);
    } else {
        // The position is in bytes, the place in blocks: 51200 becomes block 100.
        file->SetPlace(image.position / kBlockSize, image.size);
    }
    return file;
}

MAdvantageDirectory& MAdvantageVolume::FindDirectory(const Image& image)
{
    const std::string label = Sprintf("%s %s", image.patient.c_str(), image.series.c_str());
    MAdvantageDirectory* directory = nullptr;
    // On a stream disc all directories made so far are compared by label, so the images of two
    // series may come mixed. On a directory disc only the latest one is considered: a series that
    // returns after another one gets a second directory.
    if (m_layout == Layout::Stream) {
        for (const auto& child : m_children) {
            if (!directory && child->GetLabel() == label)
                directory = static_cast<MAdvantageDirectory*>(child.get());
        }
    } else if (m_scan.previousDirectory && image.patient == m_scan.previousPatient
               && image.series == m_scan.previousSeries) {
        directory = m_scan.previousDirectory;
    }
    if (!directory) {
        auto made = std::make_unique<MAdvantageDirectory>(label);
        made->SetDevice(m_device);
        // The pointer is taken before ownership moves to the list of children. It stays usable
        // because the object itself does not move.
        directory = made.get();
        AddChild(std::move(made));
        if (m_layout == Layout::Stream)
            StatusPrintf("Patient found : %s", label.c_str());
    }
    m_scan.previousDirectory = directory;
    m_scan.previousPatient = image.patient;
    m_scan.previousSeries = image.series;
    return *directory;
}

std::optional<uint64_t> MAdvantageVolume::SearchImageFile(uint32_t size)
{
    Bytes block;
    for (uint64_t at = m_scan.searchBlock;; ++at) {
        if (!ReadBlocks(at, 1, block)) {
            // Every later search would fail there too.
            m_scan.searchBlock = at;
            return std::nullopt;
        }
        if (StartsWith(block, kImageFileTag)) {
            // The next search begins behind this image, with its size rounded up to whole blocks
            // and one block more. An image of 1000 bytes at block 30740 fills 2 blocks, so the
            // search goes on at 30743. The sum has 64 bits, so rounding up a size near the 32-bit
            // limit cannot wrap.
            m_scan.searchBlock = at + (uint64_t{size} + kBlockSize - 1) / kBlockSize + 1;
            return at;
        }
    }
}

MAdvantageDirectory::MAdvantageDirectory(std::string label)
    : MFamilyDirectory(kAdvantageTraits, std::move(label))
{
}

std::unique_ptr<MMediumDirectory> MAdvantageDirectory::MakeSetDirectory() const
{
    auto set = std::make_unique<MAdvantageDirectory>();
    set->SetDevice(m_device);
    return set;
}

MAdvantageFile::MAdvantageFile()
    : MFamilyFile(kAdvantageTraits, std::make_unique<MAdvantageReader>())
{
}

void MAdvantageFile::SetPlace(uint64_t firstBlock, uint32_t size)
{
    m_firstBlock = firstBlock;
    m_size = size;
}

bool MAdvantageFile::ReadFileBytes(Extent extent, Bytes& bytes)
{
    // Place and size come from the disc, so they are checked before a buffer of that size is made.
    // A file for which the search found no image has no place and stops here.
    if (!IsAnySelected() || !m_device || !m_firstBlock || *m_firstBlock > UINT32_MAX || m_size == 0
        || m_size > kMostImageBytes)
        return false;
    bytes.assign(m_size, 0);
    // The place comes from a record or a search, so the tag is tested on each read. For more than
    // an identification, the preset reader must also accept the bytes.
    return m_device->ReadBytes(bytes.data(), static_cast<uint32_t>(*m_firstBlock), m_size) == m_size
           && StartsWith(bytes, kImageFileTag)
           && (extent == Extent::Identification || IdentifyImageBytes(*m_reader, bytes));
}
