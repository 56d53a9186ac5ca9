/*
 * Recognises a disc by a FAT file system with a DICOMDIR in its root and turns the directory's
 * records into a tree of series and image entries. Recognise() has to run first, since it mounts
 * the file system that Expand() searches. The DICOMDIR is read whole and parsed into a record
 * list, from which TreeBuilder makes the children in file order. Each image entry keeps its own
 * copy of the FAT entry, so its bytes are later read from the device without going back to the
 * volume.
 */
#include "import/media/discs/MDicomVolume.h"

#include "core/feedback/MProgressMonitor.h"
#include "core/text/Format.h"
#include "import/dicom/MDicomReader.h"
#include "import/media/MMediumFamily.h"
#include "import/media/discs/DicomDirRecords.h"
#include "import/scsi/MScsiDevice.h"

#include <tuple>

namespace {

constexpr char kDirectoryFile[] = "DICOMDIR";
constexpr char kNamelessPatient[] = "Patient";
/// The DICOMDIR's progress runs over this many elements and then stands still.
constexpr int kProgressElements = 200;

const MFamilyTraits kDicomTraits{
    .imageWord = "DICOM image", .memoryWord = "DICOM image", .setBlockSize = 512, .progressByIndex = true};

/// Where the records of the DICOMDIR stand while the tree is built from them.
class TreeBuilder {
public:
    TreeBuilder(MDicomVolume& volume, const MFatVolume& fileSystem)
        : m_volume(volume)
        , m_fileSystem(fileSystem)
    {
    }

    // The records are a flat list, so the hierarchy comes from their order: an IMAGE goes to the
    // latest SERIES, and one before any SERIES is dropped. A STUDY does not restart the series
    // count: PATIENT, STUDY, SERIES, STUDY, SERIES gives "Study 1, Series 1" and "Study 2, Series
    // 2".
    void Add(const MDicomDirRecord& record)
    {
        const std::string_view type = record.type;
        if (type.starts_with("PATIENT")) {
            m_patient = kNamelessPatient;
            m_study = m_series = 0;
        } else if (type.starts_with("STUDY")) {
            ++m_study;
        } else if (type.starts_with("SERIES")) {
            ++m_series;
            m_directory = &static_cast<MDicomSeriesDirectory&>(
                m_volume.AddChild(std::make_unique<MDicomSeriesDirectory>(
                    m_volume.GetDevice(),
                    Sprintf("%s Study %lu, Series %lu", m_patient.c_str(), m_study, m_series))));
        } else if (type.starts_with("IMAGE") && m_directory != nullptr) {
            // Each record stands alone: the file ID of a later record of another kind never replaces
            // the file of this image.
            // A file ID that names no file of the disc leaves the entry without data.
            MFatEntry file;
            std::ignore = m_fileSystem.FindFile(record.fileId, file);
            m_directory->AddChild(
                std::make_unique<MDicomFile>(m_volume.GetDevice(), record.fileId, std::move(file)));
        }
        // Comes after the branches so that a PATIENT record's own name replaces the placeholder
        // set above. Labels already made keep the earlier name.
        if (record.patientName)
            m_patient = *record.patientName;
    }

private:
    MDicomVolume& m_volume;
    const MFatVolume& m_fileSystem;
    std::string m_patient;
    unsigned long m_study = 0;
    unsigned long m_series = 0;
    // Owned by the volume; null until the first SERIES record.
    MDicomSeriesDirectory* m_directory = nullptr;
};

const MMediumFamilyRegistration kRegistration{
    {MediumKind::Disc, MediumRank::kDicom, CreateVolumeOf<MDicomVolume>}};

} // namespace

MDicomVolume::MDicomVolume(MScsiDevice* device)
    : MMediumVolume(device)
    , m_fileSystem(DiscBytes::DeviceReader(device), kBlockSize)
{
    // The reader made above has not read anything yet, so the block size is set before Mount()
    // first uses it.
    DiscBytes::UseBlockSize(device, kBlockSize);
}

bool MDicomVolume::Recognise()
{
    MFatEntry directoryFile;
    if (!MMediumVolume::Recognise() || !m_fileSystem.Mount()
        || !m_fileSystem.FindFile(kDirectoryFile, directoryFile))
        return false;
    SetLabel(Sprintf("%s: DICOM", GetDevice()->GetVendorId().c_str()));
    SetTargetName("DICOM");
    return true;
}

bool MDicomVolume::Expand()
{
    // ReadDicomDir() appends without clearing, so existing children have to stop a second run, or
    // each series would appear twice.
    return GetChildCount() > 0 || ReadDicomDir();
}

bool MDicomVolume::ReadDicomDir()
{
    MFatEntry directoryFile;
    if (!m_fileSystem.FindFile(kDirectoryFile, directoryFile))
        return false;
    const auto bytes = MFatVolume::ReadFile(DiscBytes::DeviceReader(GetDevice()), directoryFile);
    if (!bytes)
        return false;

    const MProgressPass pass(0, kProgressElements);
    int elements = 0;
    const MDicomDirContent content = ReadDicomDirRecords(*bytes, [&] {
        if (elements < kProgressElements)
            pass.SetPosition(++elements);
    });
    TreeBuilder builder(*this, m_fileSystem);
    for (const MDicomDirRecord& record : content.records)
        builder.Add(record);
    return content.complete;
}

MDicomSeriesDirectory::MDicomSeriesDirectory(MScsiDevice* device, std::string label)
    : MFamilyDirectory(kDicomTraits, std::move(label))
{
    SetDevice(device);
    DiscBytes::UseBlockSize(device, MDicomVolume::kBlockSize);
}

std::unique_ptr<MMediumDirectory> MDicomSeriesDirectory::MakeSetDirectory() const
{
    return std::make_unique<MDicomSeriesDirectory>(GetDevice(), "Directory");
}

MDicomFile::MDicomFile(MScsiDevice* device, std::string fileId, MFatEntry file)
    : MFamilyFile(kDicomTraits, std::make_unique<MDicomReader>())
    , m_file(std::move(file))
{
    SetDevice(device);
    SetSourcePath(std::move(fileId));
    DiscBytes::UseBlockSize(device, MDicomVolume::kBlockSize);
}

bool MDicomFile::ReadFileBytes(Extent /*extent*/, Bytes& bytes)
{
    // The extent is ignored: the whole file is read each time, and bytes is changed only on
    // success. An entry whose file ID was not found has cluster size 0, which ReadFile() refuses.
    auto read = MFatVolume::ReadFile(DiscBytes::DeviceReader(GetDevice()), m_file);
    if (!read)
        return false;
    bytes = std::move(*read);
    return true;
}
