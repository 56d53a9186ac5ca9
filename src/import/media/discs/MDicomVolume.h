#pragma once

#include "import/media/MFamilyFile.h"
#include "import/media/MMediumVolume.h"
#include "import/media/discs/MFatVolume.h"

/// A DICOM interchange disc: a FAT16 file system whose root holds a DICOMDIR. Its children are one
/// directory per SERIES record of the DICOMDIR, each holding one file entry per IMAGE record.
class MDicomVolume final : public MMediumVolume {
public:
    /// Block numbers on this medium count 512 bytes.
    static constexpr uint32_t kBlockSize = 512;

    explicit MDicomVolume(MScsiDevice* device);

    /// True for a FAT volume with a DICOMDIR in its root directory.
    bool Recognise() override;
    /// Reads the DICOMDIR once.
    bool Expand() override;

    /// Makes the series directories and their image entries from the DICOMDIR. False when it cannot be
    /// read or breaks off part way; the entries made up to there stay.
    bool ReadDicomDir();
    [[nodiscard]] const MFatVolume& GetFileSystem() const { return m_fileSystem; }

private:
    MFatVolume m_fileSystem;
};

/// The images of one series of a DICOM disc; also the class of the image-set directories made inside it.
class MDicomSeriesDirectory final : public MFamilyDirectory {
public:
    MDicomSeriesDirectory(MScsiDevice* device, std::string label);

    /// The volume makes the children; there is nothing to read here.
    bool Expand() override { return GetChildCount() > 0; }
    bool Collapse() override { return true; }

protected:
    [[nodiscard]] std::unique_ptr<MMediumDirectory> MakeSetDirectory() const override;
};

/// One IMAGE record of a DICOM disc: the file it references, read whole for the DICOM reader.
class MDicomFile final : public MFamilyFile {
public:
    /// `file` is empty when the file ID names no file of the disc; the image then cannot be read.
    MDicomFile(MScsiDevice* device, std::string fileId, MFatEntry file);

    [[nodiscard]] const MFatEntry& GetFatEntry() const { return m_file; }

protected:
    [[nodiscard]] bool ReadFileBytes(Extent extent, Bytes& bytes) override;

private:
    MFatEntry m_file;
};
