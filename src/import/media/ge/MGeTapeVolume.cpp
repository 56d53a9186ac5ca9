/*
 * Presents the images of a GE tape, or of a copy of one, as series whose files are read from the
 * tape in turn. Recognise tells the kind of tape, Expand reads the directory files and makes the
 * series, and a series makes its own files when it is expanded. They all share one tape position,
 * which the volume keeps in m_imageFile: the number of the image file that the tape stands before,
 * empty when unknown. Methods that move the tape clear it first and set it only on success, so
 * PositionAt can skip a move that is not needed.
 */
#include "import/media/ge/MGeTapeVolume.h"

#include "core/text/Format.h"
#include "import/media/MMediumFamily.h"
#include "import/media/ge/GeImageBytes.h"
#include "import/readers/MHiLightReader.h"
#include "import/scsi/MScsiDevice.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kLabelRecordSize = 512;
constexpr char kCopyMark[] = "MTAPEC";
constexpr uint8_t kImagePartition = 0;
constexpr uint8_t kDirectoryPartition = 1;
constexpr uint8_t kSpaceFilemarks = 1;
/// On a copy: the label file, then two more files before the directory, and seven before the images.
constexpr int kCopyLabelFile = 1;
constexpr int kFilesBeforeDirectory = 2;
constexpr int kCopyImageArea = 7;
/// A directory file longer than all the records that links can reach is read on, but not kept.
constexpr size_t kMostDirectoryBytes = MGeTapeDirectory::kMostRecords * MGeTapeDirectory::kExamRecordSize;
/// Far more than any image file: a file that is longer is no image.
constexpr size_t kMostImageBytes = size_t{32} << 20;

constexpr MFamilyTraits kTapeFileTraits{.imageWord = "GE-Advantage image",
                                        .memoryWord = "GE-Advantage image"};

const MMediumFamilyRegistration kGeTapeMedia{
    {MediumKind::Tape, MediumRank::kGeTape, CreateVolumeOf<MGeTapeVolume>}};

} // namespace

MGeTapeVolume::MGeTapeVolume(MScsiDevice* device)
    : MMediumVolume(device)
{
    if (device)
        device->SetLogicalBlockSize(kRecordSize);
}

bool MGeTapeVolume::Recognise()
{
    m_imageFile.reset();
    if (!MMediumVolume::Recognise())
        return false;

    Bytes first(kLabelRecordSize);
    uint32_t count = 0;
    bool endOfMedium = false;
    bool filemark = false;
    // The tape may stand where an earlier import left it; the copy mark is the first record of the tape.
    m_isCopy = m_device->Rewind()
               && m_device->ReadRecord(first.data(), kLabelRecordSize, count, endOfMedium, filemark)
               && count >= std::strlen(kCopyMark)
               && std::memcmp(first.data(), kCopyMark, std::strlen(kCopyMark)) == 0;
    // A first record that cannot be read only means that the tape is not treated as a copy. The
    // label decides whether it is recognised.
    return ReadLabel();
}

bool MGeTapeVolume::ReadLabel()
{
    // An original keeps its directory and its images in separate partitions. On a copy they follow
    // each other, divided by filemarks, so places there are counted from the start of the tape.
    const bool positioned = m_isCopy ? m_device->Rewind() && m_device->Space(kCopyLabelFile, kSpaceFilemarks)
                                     : m_device->Locate(0, kDirectoryPartition, true, true);
    // The extra byte is never read into and stays zero, so the text below has an end even if the
    // record fills all 512 bytes.
    Bytes label(kLabelRecordSize + 1);
    uint32_t count = 0;
    bool endOfMedium = false;
    bool filemark = false;
    if (!positioned || !m_device->ReadRecord(label.data(), kLabelRecordSize, count, endOfMedium, filemark))
        return false;
    const std::string_view text(reinterpret_cast<const char*>(label.data()));
    const char* copy = m_isCopy ? " - Copy" : "";
    const char* vendor = m_device->GetVendorId().c_str();
    // The view ends at the first zero byte, and the whole text must match: a label with a blank
    // after the word is refused.
    if (text == "Advantage") {
        SetLabel(Sprintf("%s: GE Advantage %s", vendor, copy));
        SetTargetName("GE Advantage");
    } else if (text == "GENESIS") {
        SetLabel(Sprintf("%s: GE HiLight Advantage %s", vendor, copy));
        SetTargetName("GE HiLight Advantage");
    } else {
        return false;
    }
    return true;
}

bool MGeTapeVolume::Expand()
{
    if (!m_children.empty())
        return true;
    if (!m_directoryRead && !ReadDirectory())
        return false;
    // This is set only after a success, so a failed read is tried again at the next call. Once
    // read, the directory stays as it is, and the series can refer to it by index.
    m_directoryRead = true;
    for (const MGeTapeDirectory::Exam& exam : m_directory.exams) {
        for (const int series : m_directory.SeriesOf(exam)) {
            const MGeTapeDirectory::Series& entry = m_directory.series[series];
            auto child = std::make_unique<MGeTapeSeries>(
                *this, series,
                Sprintf("%s %s series %d", exam.name.c_str(), entry.type.c_str(), entry.number));
            child->SetDevice(m_device);
            AddChild(std::move(child));
        }
    }
    return !m_children.empty();
}

bool MGeTapeVolume::ReadDirectory()
{
    m_directory = {};
    Bytes exams;
    Bytes series;
    Bytes images;
    // The three files lie one behind the other. Each ReadFile that meets a filemark leaves the
    // tape at the start of the next file, so the order of these calls must not change.
    if (!GoToDirectory() || !ReadFile(exams, kMostDirectoryBytes) || !ReadFile(series, kMostDirectoryBytes)
        || !ReadFile(images, kMostDirectoryBytes))
        return false;
    m_directory.ParseExams(exams);
    m_directory.ParseSeries(series);
    m_directory.ParseImages(images);
    m_directory.ResolveLinks();
    // Success includes reaching the image area, which leaves the tape before image file 0.
    return GoToImageArea();
}

bool MGeTapeVolume::GoToDirectory()
{
    m_imageFile.reset();
    const bool atLabel = m_isCopy ? m_device->Rewind() && m_device->Space(kCopyLabelFile, kSpaceFilemarks)
                                  : m_device->Locate(0, kDirectoryPartition, true, true);
    // On a copy this adds up to 3 filemarks from the start of the tape, one before the label and
    // two behind it.
    return atLabel && m_device->Space(kFilesBeforeDirectory, kSpaceFilemarks);
}

bool MGeTapeVolume::GoToImageArea()
{
    m_imageFile.reset();
    const bool positioned = m_isCopy ? m_device->Rewind() && m_device->Space(kCopyImageArea, kSpaceFilemarks)
                                     : m_device->Locate(0, kImagePartition, true, true);
    if (positioned)
        m_imageFile = 0;
    return positioned;
}

std::optional<MGeTapeVolume::FileEnd> MGeTapeVolume::ReadFile(Bytes& bytes, size_t mostBytes)
{
    bytes.clear();
    Bytes record(kRecordSize);
    for (;;) {
        uint32_t count = 0;
        bool endOfMedium = false;
        bool filemark = false;
        if (!m_device->ReadRecord(record.data(), kRecordSize, count, endOfMedium, filemark))
            return std::nullopt;
        // Bytes beyond the limit are read but dropped, so that the tape still gets to the end of
        // the file. With a limit of 1000, 900 bytes held and a record of 300, 100 are kept. The
        // inner min keeps the subtraction from wrapping.
        const size_t kept = std::min<size_t>(count, mostBytes - std::min(mostBytes, bytes.size()));
        bytes.insert(bytes.end(), record.begin(), record.begin() + static_cast<std::ptrdiff_t>(kept));
        if (filemark)
            return FileEnd::Filemark;
        // Here the file ended without a filemark, so the tape does not stand before another file.
        // The caller needs to know the difference to keep its position right.
        if (endOfMedium || count == 0)
            return FileEnd::EndOfData;
    }
}

bool MGeTapeVolume::PositionAt(int number)
{
    if (m_imageFile == number)
        return true;
    m_imageFile.reset();
    if (number < 0)
        return false;
    // Filemarks are counted from the start of the area, so the tape goes back there first. Image
    // file 3 lies behind 7 + 3 = 10 filemarks on a copy, and behind 3 in the image partition of an
    // original.
    const bool positioned =
        m_isCopy ? m_device->Rewind() && m_device->Space(kCopyImageArea + number, kSpaceFilemarks)
                 : m_device->Locate(0, kImagePartition, true, true)
                       && (number == 0 || m_device->Space(number, kSpaceFilemarks));
    if (positioned)
        m_imageFile = number;
    return positioned;
}

bool MGeTapeVolume::ReadImageFile(int number, Bytes& bytes)
{
    if (!PositionAt(number))
        return false;
    // The position is unknown while the file is being read, and remains so after an error or an
    // end without a filemark. The next PositionAt then moves the tape anew.
    m_imageFile.reset();
    Bytes read;
    // One byte above the limit is kept, which tells a file of exactly the largest size from a
    // longer one.
    const std::optional<FileEnd> end = ReadFile(read, kMostImageBytes + 1);
    if (end == FileEnd::Filemark)
        m_imageFile = number + 1;
    // A file that is too long has still been passed, so the position set above holds for the next
    // one. `bytes` is left alone on failure.
    if (!end || read.size() > kMostImageBytes)
        return false;
    bytes = std::move(read);
    return true;
}

bool MGeTapeVolume::Reposition(int number)
{
    // Without this, PositionAt would trust the stored number and might not move the tape at all.
    m_imageFile.reset();
    return PositionAt(number);
}

void MGeTapeVolume::SkipImageFile(int number)
{
    Bytes skipped;
    // Reading over an unselected file keeps the tape going forwards; otherwise the next wanted
    // file would send it back to the start of the area. This pays only when the tape stands right
    // here and a wanted file follows: with 7 as the last wanted file, 5 is read over and 8 is not.
    // If the read fails, the position is cleared and the next file finds its own way.
    if (m_imageFile == number && m_lastWanted && number < *m_lastWanted)
        ReadImageFile(number, skipped);
}

bool MGeTapeVolume::Dump(const MPathName& folder)
{
    // The position held before the dump is not relied on during it or afterwards.
    m_imageFile.reset();
    return MMediumVolume::Dump(folder);
}

MGeTapeSeries::MGeTapeSeries(MGeTapeVolume& volume, int series, std::string label)
    : MMediumDirectory(std::move(label))
    , m_volume(volume)
    , m_series(series)
{
    // CreateImageSets switches this on for the set that it makes.
    SetExpandable(false);
}

bool MGeTapeSeries::Expand()
{
    if (!m_children.empty())
        return true;
    const MGeTapeDirectory& directory = m_volume.GetDirectory();
    std::vector<std::unique_ptr<MGeTapeFile>> files;
    for (const int image : directory.ImagesOf(directory.series[m_series]))
        files.push_back(std::make_unique<MGeTapeFile>(m_volume, image));
    // The tape is read forwards, so the files go in the order of their numbers.
    std::stable_sort(files.begin(), files.end(), [](const auto& first, const auto& second) {
        // Files with equal numbers stay in the order of the links, as the sort is stable.
        return first->GetFileNumber() < second->GetFileNumber();
    });
    for (std::unique_ptr<MGeTapeFile>& file : files) {
        file->SetDevice(m_device);
        AddChild(std::move(file));
    }
    return !m_children.empty();
}

bool MGeTapeSeries::CreateImageSets()
{
    if (m_imageSets || Is(MediumFlag::kImageSet))
        return true;
    if (!Expand())
        return false;
    MImageSetList& sets = ProvideImageSetList();
    // The files move out of this series into the set, and the set then becomes its only child.
    // They are not read or created again.
    Children files = TakeChildren();
    MImageInfo key;
    // The key holds nothing but the label of the series, so all its files go into a single set.
    key.patientName = m_label;
    const int set = sets.FindOrAdd(key).set;

    auto entry = std::make_unique<MGeTapeSeries>(m_volume, m_series, sets.GetPatientName(set));
    entry->AddFlags(MediumFlag::kImageSet);
    entry->SetExpandable(true);
    entry->SetDevice(m_device);
    entry->SetTargetName(sets.MakeSetFolderName(set));
    for (size_t i = 0; i < files.size(); ++i) {
        // The index follows the sorted order, so the names of the written files run in tape order.
        static_cast<MMediumItem&>(*files[i]).SetTargetName(sets.MakeImageFileName(set, static_cast<int>(i)));
        entry->AddChild(std::move(files[i]));
    }
    AddChild(std::move(entry));
    return true;
}

bool MGeTapeSeries::Convert(const MPathName& target, ConversionMode mode, MFilePlacer* /*placer*/)
{
    std::optional<int> first;
    std::optional<int> last;
    for (int index = 0; index < GetChildCount(); ++index) {
        auto* file = dynamic_cast<MGeTapeFile*>(&GetChild(index));
        if (file && file->IsAnySelected()) {
            // The first number found is kept, while the last is replaced each time. With files 4,
            // 6 and 9 selected, the range is 4 to 9. This relies on the children being sorted by
            // file number.
            first = first.value_or(file->GetFileNumber());
            last = file->GetFileNumber();
        }
    }
    // A series that is not an image set, or a set with nothing selected, is converted without
    // moving the tape here.
    if (!Is(MediumFlag::kImageSet) || !first)
        return WriteProject(target, mode);
    // A set is read from its first selected file on. Should the tape not get there, each file tries again by
    // its number, and says that it failed.
    m_volume.Reposition(*first);
    m_volume.SetLastWantedFile(last);
    const bool written = WriteProject(target, mode);
    // Cleared again, so that SkipImageFile reads nothing outside of this conversion.
    m_volume.SetLastWantedFile(std::nullopt);
    return written;
}

MGeTapeFile::MGeTapeFile(MGeTapeVolume& volume, int image)
    : MFamilyFile(kTapeFileTraits, std::make_unique<MHiLightReader>())
    , m_volume(volume)
    , m_fileNumber(volume.GetDirectory().images[image].fileNumber)
{
    const MGeTapeDirectory::Image& entry = volume.GetDirectory().images[image];
    SetLabel(Sprintf("%s (%d)", entry.type.c_str(), m_fileNumber));
    SetOriginalIndex(m_fileNumber);
}

bool MGeTapeFile::Convert(const MPathName& target, ConversionMode mode, MFilePlacer* placer)
{
    if (IsAnySelected())
        return MFamilyFile::Convert(target, mode, placer);
    // Nothing is written for an unselected file, hence false, but the tape may have to be moved
    // past it for the files that follow.
    m_volume.SkipImageFile(m_fileNumber);
    return false;
}

bool MGeTapeFile::ReadPixels(uint16_t* /*buffer*/, size_t /*capacity*/)
{
    // No pixels are delivered here; the content of the file comes through ReadFileBytes.
    return false;
}

bool MGeTapeFile::ReadFileBytes(Extent extent, Bytes& bytes)
{
    // Even an identification reads the whole file and leaves the tape behind it. Reading the same
    // file again therefore makes PositionAt go back.
    return m_volume.ReadImageFile(m_fileNumber, bytes)
           && (extent == Extent::Identification || IdentifyImageBytes(*m_reader, bytes));
}
