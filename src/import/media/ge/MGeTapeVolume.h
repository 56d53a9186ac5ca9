#pragma once

#include "core/io/MMemoryStream.h"
#include "import/media/MFamilyFile.h"
#include "import/media/MMediumVolume.h"
#include "import/media/ge/GeTapeDirectory.h"

#include <optional>

/// A tape written by a GE scanner of the Advantage generation. A master tape keeps its label and directory
/// in partition 1 and its image files in partition 0; a copy tape has everything in one row of files, the
/// label in file 1, the directory in files 3 to 5 and the image files from file 7 on (counting from 0).
/// The directory lists exams, their series and each series' image files by number.
///
/// The tape has one position, which all entries of the volume share. The volume knows which image file the
/// tape stands at, and positions by file number whenever an entry needs another one.
class MGeTapeVolume final : public MMediumVolume {
public:
    static constexpr uint32_t kRecordSize = 8192;

    explicit MGeTapeVolume(MScsiDevice* device);

    /// Reads the label: "vendor: GE Advantage" or "vendor: GE HiLight Advantage", with " - Copy" for a copy.
    bool Recognise() override;
    /// One entry per series, from the directory, which is read once.
    bool Expand() override;

    [[nodiscard]] const MGeTapeDirectory& GetDirectory() const { return m_directory; }

    /// Puts the tape at the start of image file `number`, unless it stands there; false when the tape
    /// cannot get there.
    bool PositionAt(int number);
    /// Puts the tape at the start of image file `number` from the start of the image area.
    bool Reposition(int number);
    /// The bytes of image file `number`, read from the tape, which then stands at the next file.
    bool ReadImageFile(int number, Bytes& bytes);
    /// Reads past image file `number` when the tape stands at it and a file after it is still to be read,
    /// so that the tape need not be positioned anew.
    void SkipImageFile(int number);
    /// The last file that the current conversion reads; none outside a conversion.
    void SetLastWantedFile(std::optional<int> number) { m_lastWanted = number; }
    bool Dump(const MPathName& folder) override;

private:
    enum class FileEnd { Filemark, EndOfData };

    bool ReadLabel();
    bool ReadDirectory();
    bool GoToDirectory();
    bool GoToImageArea();
    /// Reads records up to the end of the current file, keeping at most `mostBytes`. Empty when a read
    /// fails.
    std::optional<FileEnd> ReadFile(Bytes& bytes, size_t mostBytes);

    MGeTapeDirectory m_directory;
    bool m_isCopy = false;
    bool m_directoryRead = false;
    /// The image file that the tape stands at; empty when that is not known.
    std::optional<int> m_imageFile;
    std::optional<int> m_lastWanted;
};

/// One series of a GE tape, or the image set made of it. Its files stand in the order of their numbers on
/// the tape, and a conversion reads them in that order.
class MGeTapeSeries final : public MMediumDirectory {
public:
    MGeTapeSeries(MGeTapeVolume& volume, int series, std::string label);

    /// The file entries of the series.
    bool Expand() override;
    /// One set of all the series' images.
    bool CreateImageSets() override;
    /// Converts the selected files, reading the tape from the first of them to the last.
    bool Convert(const MPathName& target, ConversionMode mode, MFilePlacer* placer) override;

private:
    MGeTapeVolume& m_volume;
    int m_series;
};

/// One image file of a GE tape, read by the HiLight reader.
class MGeTapeFile final : public MFamilyFile {
public:
    MGeTapeFile(MGeTapeVolume& volume, int image);

    /// Reads the file whether or not it is selected, so that the tape moves on to the next one.
    bool Convert(const MPathName& target, ConversionMode mode, MFilePlacer* placer) override;
    /// Tape images are only converted into files.
    bool ReadPixels(uint16_t* buffer, size_t capacity) override;

    [[nodiscard]] int GetFileNumber() const { return m_fileNumber; }

protected:
    bool ReadFileBytes(Extent extent, Bytes& bytes) override;

private:
    MGeTapeVolume& m_volume;
    int m_fileNumber;
};
